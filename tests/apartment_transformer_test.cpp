// SPDX-License-Identifier: GPL-3.0-or-later
// apartmentTransformer: the demand factors by dwellings, the excess rows and the
// smallest standard transformer that covers the total.
#include "calculators/apartment_transformer.h"
#include "values/field_values.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace ohm;

// Lets QVariant hold the input, which addColumn and QFETCH need. It has to stand at global scope
// and before the first use of the type as a column.
Q_DECLARE_METATYPE(ohm::ApartmentTransformerInput)

namespace {

// N dwellings and up to three excess rows {kVA per dwelling, dwellings} (rows 2 to 4).
ApartmentTransformerInput input(double n, ExcessRow r2 = {}, ExcessRow r3 = {}, ExcessRow r4 = {})
{
    ApartmentTransformerInput in;
    in.dwellings = n;
    // Row 1 is the base load and has no entry in the array, so index 0 is row 2 and the results
    // follow the same shift.
    in.rows[0] = r2;
    in.rows[1] = r3;
    in.rows[2] = r4;
    return in;
}

// Comparing the shown text takes in the rounding of formatNumber, so a last-digit error in a
// double does not fail a test. It also means that NaN and both infinities look alike, as "---".
QString shown(double v)
{
    return QString::fromStdString(formatNumber(v));
}

} // namespace

// Qt Test calls each _data slot before the slot of the same name and then runs that slot once per
// row. The three tables differ only in their rows, so they share one set of columns and one
// comparison.
class ApartmentTransformerTest : public QObject {
    Q_OBJECT

private slots:
    void examples_data();
    void examples();
    void factors_data();
    void factors();
    void sizes_data();
    void sizes();

private:
    // These two are plain private functions and not slots, because Qt Test would run a slot as a
    // test of its own.
    static void addColumns();
    static void check();
};

// Each _data slot calls this before its first newRow, since Qt Test needs the columns before any
// row. The order here is also the order in which the rows stream their values.
void ApartmentTransformerTest::addColumns()
{
    QTest::addColumn<ApartmentTransformerInput>("in");
    // Results as the page shows them (formatNumber), so "---" marks an undefined result.
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("row2");
    QTest::addColumn<QString>("row3");
    QTest::addColumn<QString>("row4");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("size");
}

// QTEST returns from this function at the first mismatch, so the later columns of that row go
// unchecked. The calling slots do nothing after it, so returning from here is enough to end the
// test.
void ApartmentTransformerTest::check()
{
    // QFETCH finds the column by the variable's name, so "in" must match the name and type given
    // in addColumns.
    QFETCH(ApartmentTransformerInput, in);
    const ApartmentTransformerResult r = apartmentTransformer(in);
    QTEST(shown(r.base), "base");
    QTEST(shown(r.excess[0]), "row2");
    QTEST(shown(r.excess[1]), "row3");
    QTEST(shown(r.excess[2]), "row4");
    QTEST(shown(r.total), "total");
    QTEST(shown(r.size), "size");
}

void ApartmentTransformerTest::examples_data()
{
    addColumns();
    //                                                               base   row2   row3   row4   total  size
    // clang-format off
    QTest::newRow("N 6, no excess: 18 × 0.95") << input(6) << "17.1" << "0" << "0" << "0" << "17.1" << "20";
    // This row and the next two move one excess through rows 2, 3 and 4. The 6.4 must appear in
    // that row alone, while the total stays 17.1 + 6.4 = 23.5.
    QTest::newRow("N 6, row 2 at 2.5 kVA for 4: 10 × 0.64")
        << input(6, {2.5, 4}) << "17.1" << "6.4" << "0" << "0" << "23.5" << "30";
    QTest::newRow("N 6, the same excess in row 3")
        << input(6, {}, {2.5, 4}) << "17.1" << "0" << "6.4" << "0" << "23.5" << "30";
    QTest::newRow("N 6, the same excess in row 4")
        << input(6, {}, {}, {2.5, 4}) << "17.1" << "0" << "0" << "6.4" << "23.5" << "30";
    QTest::newRow("N 20, row 2 at 5 kVA for 2: 40.2 + 4.8")
        << input(20, {5, 2}) << "40.2" << "4.8" << "0" << "0" << "45" << "50";
    // Each row is multiplied by the same 0.48: 10 and 10 kVA give 4.8 each and 3 kVA gives 1.44.
    // The sum passes 50 by 1.24, so the next size applies.
    QTest::newRow("N 20, all three rows: 40.2 + 4.8 + 4.8 + 1.44")
        << input(20, {5, 2}, {2.5, 4}, {1, 3}) << "40.2" << "4.8" << "4.8" << "1.44" << "51.24" << "75";
    // An excess is not held at 0: -2 × 5 × 0.64 = -6.4 lowers the total, and the size is chosen
    // from the lowered 17.
    QTest::newRow("N 10, a negative excess: 23.4 - 6.4")
        << input(10, {-2, 5}) << "23.4" << "-6.4" << "0" << "0" << "17" << "20";
    QTest::newRow("N 0: both factors 0, whatever the rows")
        << input(0, {5, 2}, {3, 3}, {1, 1}) << "0" << "0" << "0" << "0" << "0" << "10";
    // 180 × 0.55 is 99.00000000000001 in doubles; it shows as 99 and still fits 100.
    QTest::newRow("N 60: other count, 0.55") << input(60) << "99" << "0" << "0" << "0" << "99" << "100";
    QTest::newRow("N 100: 300 × 0.55") << input(100) << "165" << "0" << "0" << "0" << "165" << "200";
    // 94.05 + 5.95 is held as 100.00000000000001: the total shows as 100 and takes 100 kVA.
    QTest::newRow("N 57, a total shown as 100") << input(57, {1, 17}) << "94.05" << "5.95" << "0" << "0" << "100"
                                               << "100";
    // clang-format on
}

void ApartmentTransformerTest::examples()
{
    check();
}

// Each band of the factor table is tested at its first and last count, so a band edge moved by one
// dwelling changes an expected value. The size column follows from the total and is not the point
// of these rows.
void ApartmentTransformerTest::factors_data()
{
    addColumns();
    // Row 2 at 1 kVA for 100 dwellings, so row 2 shows 100 × f2; the base is 3N × f1.
    const ExcessRow hundred{1, 100};
    // clang-format off
    QTest::newRow("N 0: 0, 0") << input(0, hundred) << "0" << "0" << "0" << "0" << "0" << "10";
    QTest::newRow("N 1: first of 1, 0.64") << input(1, hundred) << "3" << "64" << "0" << "0" << "67" << "75";
    QTest::newRow("N 4: last of 1, 0.64") << input(4, hundred) << "12" << "64" << "0" << "0" << "76" << "100";
    QTest::newRow("N 5: first of 0.95, 0.64")
        << input(5, hundred) << "14.25" << "64" << "0" << "0" << "78.25" << "100";
    QTest::newRow("N 6: last of 0.95, 0.64") << input(6, hundred) << "17.1" << "64" << "0" << "0" << "81.1" << "100";
    QTest::newRow("N 7: first of 0.87, 0.64")
        << input(7, hundred) << "18.27" << "64" << "0" << "0" << "82.27" << "100";
    QTest::newRow("N 8: last of 0.87, 0.64")
        << input(8, hundred) << "20.88" << "64" << "0" << "0" << "84.88" << "100";
    QTest::newRow("N 9: first of 0.78, 0.64")
        << input(9, hundred) << "21.06" << "64" << "0" << "0" << "85.06" << "100";
    QTest::newRow("N 10: last of 0.78, 0.64") << input(10, hundred) << "23.4" << "64" << "0" << "0" << "87.4" << "100";
    // Both factors change between 10 and 11 dwellings. The base is 33 × 0.67 = 22.11 and row 2
    // falls from 64 to 48, so one more dwelling lowers the total from 87.4 to 70.11 and the size
    // from 100 to 75.
    QTest::newRow("N 11: first of 0.67, 0.48")
        << input(11, hundred) << "22.11" << "48" << "0" << "0" << "70.11" << "75";
    QTest::newRow("N 20: last of 0.67, 0.48") << input(20, hundred) << "40.2" << "48" << "0" << "0" << "88.2" << "100";
    QTest::newRow("N 21: first of 0.64, 0.44")
        << input(21, hundred) << "40.32" << "44" << "0" << "0" << "84.32" << "100";
    QTest::newRow("N 30: last of 0.64, 0.44")
        << input(30, hundred) << "57.6" << "44" << "0" << "0" << "101.6" << "150";
    // The base drops although the count rises: 90 × 0.64 = 57.6 at 30 dwellings, but 93 × 0.61 =
    // 56.73 at 31. The factor applies to the whole load, not just to the dwellings above the edge.
    QTest::newRow("N 31: first of 0.61, 0.41")
        << input(31, hundred) << "56.73" << "41" << "0" << "0" << "97.73" << "100";
    QTest::newRow("N 40: last of 0.61, 0.41")
        << input(40, hundred) << "73.2" << "41" << "0" << "0" << "114.2" << "150";
    QTest::newRow("N 41: first of 0.60, 0.40")
        << input(41, hundred) << "73.8" << "40" << "0" << "0" << "113.8" << "150";
    QTest::newRow("N 50: last key, 0.60, 0.40") << input(50, hundred) << "90" << "40" << "0" << "0" << "130" << "150";
    // From here on the fallback pair applies: 153 × 0.55 = 84.15, less than the 90 at 50
    // dwellings.
    QTest::newRow("N 51: just above the last key, 0.55, 0.35")
        << input(51, hundred) << "84.15" << "35" << "0" << "0" << "119.15" << "150";
    // 2.5 lies between two counts with factor 1 but matches neither, so it gets the fallback pair:
    // 7.5 × 0.55 = 4.125. A lookup by ranges would give 7.5 here.
    QTest::newRow("N 2.5: a fraction, 0.55, 0.35")
        << input(2.5, hundred) << "4.125" << "35" << "0" << "0" << "39.125" << "50";
    QTest::newRow("N 50.5: a fraction past the last key")
        << input(50.5, hundred) << "83.325" << "35" << "0" << "0" << "118.325" << "150";
    // A negative count is not rejected and not treated as 0. It matches no key either, so the base
    // is -9 × 0.55 = -4.95, and the total of 30.05 is just too much for 30 kVA.
    QTest::newRow("N -3: negative, 0.55, 0.35")
        << input(-3, hundred) << "-4.95" << "35" << "0" << "0" << "30.05" << "50";
    // One double above 50 still shows as "50": 0.60, 0.40.
    QTest::newRow("next double above 50 matches 50")
        << input(std::nextafter(50.0, 51.0), hundred) << "90" << "40" << "0" << "0" << "130" << "150";
    // clang-format on
}

void ApartmentTransformerTest::factors()
{
    check();
}

// Every size is tested with a total equal to it and one slightly above, which pins the comparison
// as "size at least the total". The first and last sizes also get a total slightly below.
void ApartmentTransformerTest::sizes_data()
{
    addColumns();
    // N 2 or 4 (f1 1, base 6 or 12) and row 2 chosen so that c × 0.64 is the rest of the
    // size. 0.64 is not an exact double, but each product below rounds to the exact whole
    // number (checked in doubles), so the total is exactly the size. The ±0.01 rows are
    // not exact doubles; their totals stay about 0.0064 from the size.
    // clang-format off
    QTest::newRow("total 9.9936: just below 10") << input(2, {6.24, 1}) << "6" << "3.9936" << "0" << "0"
                                                 << "9.9936" << "10";
    // 6.25 × 0.64 = 4 and 6 + 4 = 10. A strict comparison would skip to 20 here.
    QTest::newRow("total 10 exactly takes 10") << input(2, {6.25, 1}) << "6" << "4" << "0" << "0" << "10" << "10";
    // 6.26 × 0.64 = 4.0064, and even this small excess is enough to move to the next size. It also
    // survives formatNumber, so the text shows why.
    QTest::newRow("total 10.0064: just above 10") << input(2, {6.26, 1}) << "6" << "4.0064" << "0" << "0"
                                                  << "10.0064" << "20";
    QTest::newRow("total 20 exactly takes 20") << input(4, {12.5, 1}) << "12" << "8" << "0" << "0" << "20" << "20";
    QTest::newRow("total 20.0064: just above 20") << input(4, {12.51, 1}) << "12" << "8.0064" << "0" << "0"
                                                  << "20.0064" << "30";
    QTest::newRow("total 30 exactly takes 30") << input(4, {28.125, 1}) << "12" << "18" << "0" << "0" << "30" << "30";
    QTest::newRow("total 30.0064: just above 30") << input(4, {28.135, 1}) << "12" << "18.0064" << "0" << "0"
                                                  << "30.0064" << "50";
    QTest::newRow("total 50 exactly takes 50") << input(4, {59.375, 1}) << "12" << "38" << "0" << "0" << "50" << "50";
    QTest::newRow("total 50.0064: just above 50") << input(4, {59.385, 1}) << "12" << "38.0064" << "0" << "0"
                                                  << "50.0064" << "75";
    QTest::newRow("total 75 exactly takes 75") << input(4, {98.4375, 1}) << "12" << "63" << "0" << "0" << "75" << "75";
    QTest::newRow("total 75.0064: just above 75") << input(4, {98.4475, 1}) << "12" << "63.0064" << "0" << "0"
                                                  << "75.0064" << "100";
    QTest::newRow("total 100 exactly takes 100") << input(4, {137.5, 1}) << "12" << "88" << "0" << "0" << "100"
                                                 << "100";
    QTest::newRow("total 100.0064: just above 100") << input(4, {137.51, 1}) << "12" << "88.0064" << "0" << "0"
                                                    << "100.0064" << "150";
    QTest::newRow("total 150 exactly takes 150") << input(4, {215.625, 1}) << "12" << "138" << "0" << "0" << "150"
                                                 << "150";
    QTest::newRow("total 150.0064: just above 150") << input(4, {215.635, 1}) << "12" << "138.0064" << "0" << "0"
                                                    << "150.0064" << "200";
    QTest::newRow("total 200 exactly takes 200") << input(4, {293.75, 1}) << "12" << "188" << "0" << "0" << "200"
                                                 << "200";
    QTest::newRow("total 200.0064: just above 200") << input(4, {293.76, 1}) << "12" << "188.0064" << "0" << "0"
                                                    << "200.0064" << "300";
    QTest::newRow("total 299.9936: just below 300") << input(4, {449.99, 1}) << "12" << "287.9936" << "0" << "0"
                                                    << "299.9936" << "300";
    QTest::newRow("total 300 exactly takes 300") << input(4, {450, 1}) << "12" << "288" << "0" << "0" << "300"
                                                 << "300";
    // Past the last size the result is 0, not 300 and not "---", so 0 stands for "no size in the
    // table".
    QTest::newRow("total 300.0064: just above the last size") << input(4, {450.01, 1}) << "12" << "288.0064" << "0"
                                                              << "0" << "300.0064" << "0";

    // A zero total still takes 10, which keeps a size of 0 free to mean a total beyond the table.
    QTest::newRow("zero total: 10") << input(0) << "0" << "0" << "0" << "0" << "0" << "10";
    // -100 × 0.64 = -64 outweighs the base of 23.4. The total keeps its sign, and as every size
    // covers it, the first one is taken.
    QTest::newRow("negative total: 10") << input(10, {-20, 5}) << "23.4" << "-64" << "0" << "0" << "-40.6" << "10";

    // 1e308 × 1e308 overflows to ±infinity in the excess rows.
    QTest::newRow("inf + -inf: total NaN, no size")
        << input(6, {1e308, 1e308}, {-1e308, 1e308}) << "17.1" << "---" << "---" << "0" << "---" << "---";
    // The total shows as "---" just like NaN, but it can still be compared: no size reaches
    // infinity, so the result is the same 0 as for 300.0064. Only a NaN total makes the size
    // undefined.
    QTest::newRow("infinite total: beyond the table")
        << input(6, {1e308, 1e308}) << "17.1" << "---" << "0" << "0" << "---" << "0";
    // -infinity is below every size, so the smallest one applies.
    QTest::newRow("minus infinite total: the smallest size")
        << input(6, {-1e308, 1e308}) << "17.1" << "---" << "0" << "0" << "---" << "10";
    // clang-format on
}

void ApartmentTransformerTest::sizes()
{
    check();
}

// The calculation needs no window or event loop, so the test runs without an application object.
QTEST_APPLESS_MAIN(ApartmentTransformerTest)
#include "apartment_transformer_test.moc"
