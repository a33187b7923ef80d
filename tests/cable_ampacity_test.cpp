// SPDX-License-Identifier: GPL-3.0-or-later
// cableAmpacity: the row of the allowable-current table, sizes matched as the
// page shows them; none for a size that is no key.
#include "calculators/cable_ampacity.h"
#include "values/field_values.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace ohm;

namespace {

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The row's key and entries, "8: 35 59 42"; "none" when the size finds no row.
QString found(double size)
{
    const AmpacityRow* row = cableAmpacity(size);
    if (!row)
        return QStringLiteral("none");
    return text(row->size) + ": " + text(row->current(CableType::CV)) + " " + text(row->current(CableType::CVT)) + " "
           + text(row->current(CableType::IV));
}

} // namespace

class CableAmpacityTest : public QObject {
    Q_OBJECT

private slots:
    void bySize_data();
    void bySize();
    void byFieldText_data();
    void byFieldText();
};

void CableAmpacityTest::bySize_data()
{
    QTest::addColumn<double>("size");
    // The row found: its key, then its CV, CVT and IV entries; or none.
    QTest::addColumn<QString>("row");

    // clang-format off
    QTest::newRow("8 sq: first key") << 8.0 << "8: 35 59 42";
    QTest::newRow("14 sq") << 14.0 << "14: 48 81 61";
    QTest::newRow("22 sq") << 22.0 << "22: 62 105 80";
    QTest::newRow("38 sq") << 38.0 << "38: 84 145 113";
    QTest::newRow("60 sq") << 60.0 << "60: 105 185 152";
    QTest::newRow("100 sq") << 100.0 << "100: 140 250 208";
    QTest::newRow("150 sq") << 150.0 << "150: 175 320 276";
    QTest::newRow("200 sq") << 200.0 << "200: 210 380 328";
    QTest::newRow("250 sq: last key") << 250.0 << "250: 230 430 389";

    // Sizes that are no key.
    QTest::newRow("61: one above a key") << 61.0 << "none";
    QTest::newRow("59.9: just below a key") << 59.9 << "none";
    QTest::newRow("7: just below the first key") << 7.0 << "none";
    QTest::newRow("250.5: just above the last key") << 250.5 << "none";
    QTest::newRow("zero") << 0.0 << "none";
    QTest::newRow("negative 60 is not 60") << -60.0 << "none";
    QTest::newRow("1e300") << 1e300 << "none";
    QTest::newRow("infinity matches no size") << std::numeric_limits<double>::infinity() << "none";

    // Matching goes by the 15 significant digits formatNumber shows.
    QTest::newRow("60.0 is the double 60") << 60.0 << "60: 105 185 152";
    // 60 + 1e-13 has exactly 15 significant digits, so it shows as "60.0000000000001", not "60".
    QTest::newRow("60.0000000000001 shows its last digit: no key") << 60.0000000000001 << "none";
    // 16 significant digits; rounded to 15 it shows as "60".
    QTest::newRow("60.00000000000001 shows as 60") << 60.00000000000001 << "60: 105 185 152";
    QTest::newRow("next double above 60 shows as 60")
        << std::nextafter(60.0, 100.0) << "60: 105 185 152";
    QTest::newRow("next double below 8 shows as 8") << std::nextafter(8.0, 0.0) << "8: 35 59 42";
    // clang-format on
}

void CableAmpacityTest::bySize()
{
    QFETCH(double, size);
    QTEST(found(size), "row");
}

void CableAmpacityTest::byFieldText_data()
{
    // The size field's text, read as the page reads it.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("row");

    // clang-format off
    QTest::newRow("\"60\"") << "60" << "60: 105 185 152";
    QTest::newRow("\"060\": leading zero") << "060" << "60: 105 185 152";
    QTest::newRow("\"60.0\": trailing zero") << "60.0" << "60: 105 185 152";
    QTest::newRow("\"60 sq\": unit after the number") << "60 sq" << "60: 105 185 152";
    QTest::newRow("\"6e1\": exponent") << "6e1" << "60: 105 185 152";
    QTest::newRow("\"008\": first key with zeros") << "008" << "8: 35 59 42";
    QTest::newRow("\"59.9\": no key") << "59.9" << "none";
    QTest::newRow("\"6 0\": the blank ends the number at 6") << "6 0" << "none";
    QTest::newRow("empty field reads as 0") << "" << "none";
    // clang-format on
}

void CableAmpacityTest::byFieldText()
{
    QFETCH(QString, field);
    const double size = readNumber(field.toStdString());
    QTEST(found(size), "row");
}

QTEST_APPLESS_MAIN(CableAmpacityTest)
#include "cable_ampacity_test.moc"
