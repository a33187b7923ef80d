// SPDX-License-Identifier: GPL-3.0-or-later
// motorMainsSize: the step table of motor mains, every limit and just above it.
#include "calculators/motor_mains.h"
#include "values/field_values.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace ohm;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The next double above x: the smallest step past a limit.
double above(double x)
{
    return std::nextafter(x, kInf);
}

} // namespace

class MotorMainsTest : public QObject {
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
};

void MotorMainsTest::steps_data()
{
    QTest::addColumn<double>("p");
    // Results as the page shows them (formatNumber).
    QTest::addColumn<QString>("wireSize");
    QTest::addColumn<QString>("breaker");

    // 63.7, 23.2, 15.7, 8.2 and 6.3 are not exact doubles; written as the same literal each
    // is the same double as the limit in the table, so P == limit and the row applies.
    // clang-format off
    QTest::newRow("63.7: the limit takes its row") << 63.7 << "150" << "350";
    QTest::newRow("52.5: the limit takes its row") << 52.5 << "100" << "250";
    QTest::newRow("45: the limit takes its row") << 45.0 << "100" << "225";
    QTest::newRow("37.5: the limit takes its row") << 37.5 << "60" << "200";
    QTest::newRow("30: the limit takes its row") << 30.0 << "60" << "175";
    QTest::newRow("23.2: the limit takes its row") << 23.2 << "38" << "125";
    QTest::newRow("19.5: the limit takes its row") << 19.5 << "38" << "125";
    QTest::newRow("15.7: the limit takes its row") << 15.7 << "22" << "125";
    QTest::newRow("12: the limit takes its row") << 12.0 << "14" << "125";
    QTest::newRow("8.2: the limit takes its row") << 8.2 << "8" << "100";
    QTest::newRow("6.3: the limit takes its row") << 6.3 << "5.5" << "75";
    QTest::newRow("4.5: the limit takes its row") << 4.5 << "3.5" << "50";
    QTest::newRow("3: the limit takes its row") << 3.0 << "1.6" << "30";

    // A tenth above each limit: the row of the next larger limit. These tenths are not exact
    // doubles either, but each is far more than one double above its limit.
    QTest::newRow("63.8: just above the first limit, beyond the table") << 63.8 << "0" << "0";
    QTest::newRow("52.6: just above 52.5") << 52.6 << "150" << "350";
    QTest::newRow("45.1: just above 45") << 45.1 << "100" << "250";
    QTest::newRow("37.6: just above 37.5") << 37.6 << "100" << "225";
    QTest::newRow("30.1: just above 30") << 30.1 << "60" << "200";
    QTest::newRow("23.3: just above 23.2") << 23.3 << "60" << "175";
    QTest::newRow("19.6: just above 19.5, the 23.2 row") << 19.6 << "38" << "125";
    QTest::newRow("15.8: just above 15.7, the 19.5 row") << 15.8 << "38" << "125";
    QTest::newRow("12.1: just above 12") << 12.1 << "22" << "125";
    QTest::newRow("8.3: just above 8.2") << 8.3 << "14" << "125";
    QTest::newRow("6.4: just above 6.3") << 6.4 << "8" << "100";
    QTest::newRow("4.6: just above 4.5") << 4.6 << "5.5" << "75";
    QTest::newRow("3.1: just above the last limit") << 3.1 << "3.5" << "50";

    // One double above each limit: already past it.
    QTest::newRow("next double above 63.7: beyond the table") << above(63.7) << "0" << "0";
    QTest::newRow("next double above 52.5") << above(52.5) << "150" << "350";
    QTest::newRow("next double above 45") << above(45.0) << "100" << "250";
    QTest::newRow("next double above 37.5") << above(37.5) << "100" << "225";
    QTest::newRow("next double above 30") << above(30.0) << "60" << "200";
    QTest::newRow("next double above 23.2") << above(23.2) << "60" << "175";
    QTest::newRow("next double above 19.5") << above(19.5) << "38" << "125";
    QTest::newRow("next double above 15.7") << above(15.7) << "38" << "125";
    QTest::newRow("next double above 12") << above(12.0) << "22" << "125";
    QTest::newRow("next double above 8.2") << above(8.2) << "14" << "125";
    QTest::newRow("next double above 6.3") << above(6.3) << "8" << "100";
    QTest::newRow("next double above 4.5") << above(4.5) << "5.5" << "75";
    QTest::newRow("next double above the last limit") << above(3.0) << "3.5" << "50";

    QTest::newRow("6: between 4.5 and 6.3") << 6.0 << "5.5" << "75";
    QTest::newRow("zero: the smallest row") << 0.0 << "1.6" << "30";
    QTest::newRow("negative: the smallest row") << -5.0 << "1.6" << "30";
    QTest::newRow("minus infinity: the smallest row") << -kInf << "1.6" << "30";
    QTest::newRow("plus infinity: beyond the table") << kInf << "0" << "0";
    // NaN ≤ limit is false for every row, so no row applies.
    QTest::newRow("not a number: no row applies") << std::numeric_limits<double>::quiet_NaN() << "0" << "0";
    // clang-format on
}

void MotorMainsTest::steps()
{
    QFETCH(double, p);
    const MotorMainsResult r = motorMainsSize(p);
    QTEST(QString::fromStdString(formatNumber(r.wireSize)), "wireSize");
    QTEST(QString::fromStdString(formatNumber(r.breaker)), "breaker");
}

QTEST_APPLESS_MAIN(MotorMainsTest)
#include "motor_mains_test.moc"
