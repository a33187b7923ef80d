// SPDX-License-Identifier: GPL-3.0-or-later
// roomIllumination: the lumen method, with the grouping of the double operations.
#include "calculators/room_illumination.h"
#include "values/field_values.h"

#include <QTest>

#include <cmath>

using namespace ohm;

// Lets the input struct travel through a Qt Test data table as a column value. The macro belongs
// at global scope, hence the qualified name.
Q_DECLARE_METATYPE(ohm::RoomIlluminationInput)

class RoomIlluminationTest : public QObject {
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void wholeLamps_data();
    void wholeLamps();
};

void RoomIlluminationTest::results_data()
{
    // Column names are looked up as strings: "in" must match the QFETCH variable, and the other
    // four the names given to QTEST in results().
    QTest::addColumn<RoomIlluminationInput>("in");
    // Results as the page shows them (formatNumber), so "---" marks an undefined result.
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("roomIndex");
    QTest::addColumn<QString>("average");
    QTest::addColumn<QString>("required");

    //                                       X    Y    h    E     F     U    M    N
    // clang-format off
    QTest::newRow("room index 1") << RoomIlluminationInput{6, 4, 2.4, 420, 3000, 0.4, 0.7, 12}
                                  << "24" << "1" << "420" << "12";
    // 500 × 24 / 840 keeps its fraction: it is not rounded up to 15 lamps.
    QTest::newRow("required lamps keep the fraction")
        << RoomIlluminationInput{6, 4, 2.4, 500, 3000, 0.4, 0.7, 12} << "24" << "1" << "420"
        << "14.2857142857143";
    // N is 0, so the average is 0 although the room is valid. The room index is 29.25 / (2.7 ×
    // 11), and the required lamps are 500 × 29.25 / 840.
    QTest::newRow("texts at start") << RoomIlluminationInput{6.5, 4.5, 2.7, 500, 3000, 0.4, 0.7, 0}
                                    << "29.25" << "0.984848484848485" << "0" << "17.4107142857143";
    // Signs are carried through, not clamped: the room index is -24 / (2.4 × -2) = 5, and the
    // average is 12 × 840 / -24 = -420.
    QTest::newRow("negative width") << RoomIlluminationInput{-6, 4, 2.4, 420, 3000, 0.4, 0.7, 12}
                                    << "-24" << "5" << "-420" << "-12";
    // Zero divisors: X × Y, h × (X + Y) and F × U × M.
    QTest::newRow("zero width: only the area is defined")
        << RoomIlluminationInput{0, 4, 2.4, 420, 3000, 0.4, 0.7, 12} << "0" << "0" << "---" << "0";
    QTest::newRow("zero height: no room index")
        << RoomIlluminationInput{6, 4, 0, 420, 3000, 0.4, 0.7, 12} << "24" << "---" << "420" << "12";
    // Opposite sides cancel only in the sum. The area is still -25, so the average is 10080 / -25
    // = -403.2 and the required lamps are 420 × -25 / 840 = -12.5.
    QTest::newRow("X + Y = 0: no room index")
        << RoomIlluminationInput{5, -5, 2.4, 420, 3000, 0.4, 0.7, 12} << "-25" << "---" << "-403.2" << "-12.5";
    // A lamp that gives no light makes the average 0 / 24 = 0, but the required count divides by
    // 0.
    QTest::newRow("zero flux: no required lamps")
        << RoomIlluminationInput{6, 4, 2.4, 420, 0, 0.4, 0.7, 12} << "24" << "1" << "0" << "---";
    QTest::newRow("zero maintenance factor") << RoomIlluminationInput{6, 4, 2.4, 420, 3000, 0.4, 0, 12}
                                             << "24" << "1" << "0" << "---";
    // A value-initialized input is all zeros. The area is a plain product and stays 0; the three
    // quotients are undefined.
    QTest::newRow("all empty: 0 / 0 everywhere") << RoomIlluminationInput{} << "0" << "---" << "---" << "---";
    // 1e200 × 1e200 overflows, though the sum 2e200 does not, so the room index is infinite.
    // Dividing by the infinite area brings the average to 0.
    QTest::newRow("overflowing area") << RoomIlluminationInput{1e200, 1e200, 1, 1, 1, 1, 1, 1}
                                      << "---" << "---" << "0" << "---";
    // clang-format on
}

void RoomIlluminationTest::results()
{
    QFETCH(RoomIlluminationInput, in);
    const RoomIlluminationResult r = roomIllumination(in);
    // The comparison is on the shown text, so differences in a double below the digits
    // formatNumber prints do not fail a row.
    QTEST(QString::fromStdString(formatNumber(r.area)), "area");
    QTEST(QString::fromStdString(formatNumber(r.roomIndex)), "roomIndex");
    QTEST(QString::fromStdString(formatNumber(r.averageIlluminance)), "average");
    QTEST(QString::fromStdString(formatNumber(r.requiredLamps)), "required");
}

void RoomIlluminationTest::wholeLamps_data()
{
    QTest::addColumn<double>("required");
    QTest::addColumn<double>("lamps");
    // The unrounded count is 14.2857..., the same figure the required lamps column keeps as a
    // fraction above.
    QTest::newRow("a fraction rounds up") << 500.0 * 24 / 840 << 15.0;
    QTest::newRow("a whole number stays") << 12.0 << 12.0;
    // The next double above 12 shows as 12: the page's 12 lamps are 12 lamps.
    QTest::newRow("rounding noise above a whole number") << std::nextafter(12.0, 13.0) << 12.0;
    // This value has 15 significant digits, so its last 1 is still visible when shown and counts
    // as a real fraction. Together with the row before, it brackets where noise ends.
    QTest::newRow("a shown fraction above a whole number") << 12.0000000000001 << 13.0;
    // The count goes up even when far below one half, where rounding to the nearest would give 0
    // lamps.
    QTest::newRow("a small fraction is one lamp") << 0.01 << 1.0;
}

void RoomIlluminationTest::wholeLamps()
{
    QFETCH(double, required);
    // The qualifier is needed: inside the class, plain wholeLamps names the test slot, which takes
    // no argument.
    QTEST(ohm::wholeLamps(required), "lamps");
}

// No application object is created, as these tests only calculate and open no window.
QTEST_APPLESS_MAIN(RoomIlluminationTest)
#include "room_illumination_test.moc"
