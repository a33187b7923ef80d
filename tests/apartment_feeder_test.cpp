// SPDX-License-Identifier: GPL-3.0-or-later
// apartmentFeeder: the demand factor by dwellings, and the main switch and trunk
// size picked from the current I = total / 0.2.
#include "calculators/apartment_feeder.h"
#include "values/field_values.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace ohm;

class ApartmentFeederTest : public QObject {
    Q_OBJECT

private slots:
    void demandFactor_data();
    void demandFactor();
    void switchAndTrunk_data();
    void switchAndTrunk();

private:
    static void addColumns();
    static void check();
};

void ApartmentFeederTest::addColumns()
{
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("n");
    // Results as the page shows them (formatNumber), so "---" marks an undefined result.
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("mainSwitch");
    QTest::addColumn<QString>("trunkSize");
}

void ApartmentFeederTest::check()
{
    QFETCH(double, p);
    QFETCH(double, n);
    const ApartmentFeederResult r = apartmentFeeder(p, n);
    QTEST(QString::fromStdString(formatNumber(r.total)), "total");
    QTEST(QString::fromStdString(formatNumber(r.mainSwitch)), "mainSwitch");
    QTEST(QString::fromStdString(formatNumber(r.trunkSize)), "trunkSize");
}

void ApartmentFeederTest::demandFactor_data()
{
    addColumns();
    // p 1 kVA, so the total is n × f; every I is below 75 A.
    // clang-format off
    QTest::newRow("1 dwelling: factor 1") << 1.0 << 1.0 << "1" << "50" << "8";
    QTest::newRow("2 dwellings") << 1.0 << 2.0 << "2" << "50" << "8";
    QTest::newRow("3 dwellings") << 1.0 << 3.0 << "3" << "50" << "8";
    QTest::newRow("4 dwellings") << 1.0 << 4.0 << "4" << "50" << "8";
    QTest::newRow("5 dwellings: last with factor 1") << 1.0 << 5.0 << "5" << "50" << "8";
    QTest::newRow("6 dwellings: first below 1, 0.91") << 1.0 << 6.0 << "5.46" << "50" << "8";
    QTest::newRow("7 dwellings: 0.83") << 1.0 << 7.0 << "5.81" << "50" << "8";
    QTest::newRow("8 dwellings: 0.78") << 1.0 << 8.0 << "6.24" << "50" << "8";
    QTest::newRow("9 dwellings: 0.73") << 1.0 << 9.0 << "6.57" << "50" << "8";
    QTest::newRow("10 dwellings: 0.70") << 1.0 << 10.0 << "7" << "50" << "8";
    QTest::newRow("11 dwellings: 0.67") << 1.0 << 11.0 << "7.37" << "50" << "8";
    QTest::newRow("12 dwellings: 0.64") << 1.0 << 12.0 << "7.68" << "50" << "8";
    QTest::newRow("13 dwellings: 0.62") << 1.0 << 13.0 << "8.06" << "50" << "8";
    QTest::newRow("14 dwellings: 0.61") << 1.0 << 14.0 << "8.54" << "50" << "8";
    QTest::newRow("15 dwellings: 0.59") << 1.0 << 15.0 << "8.85" << "50" << "8";
    QTest::newRow("16 dwellings: 0.58") << 1.0 << 16.0 << "9.28" << "50" << "8";
    QTest::newRow("17 dwellings: 0.57") << 1.0 << 17.0 << "9.69" << "50" << "8";
    // 18 × 0.56 = 10.08 kVA, I = 50.4 A: the first count past 50 A.
    QTest::newRow("18 dwellings: 0.56") << 1.0 << 18.0 << "10.08" << "75" << "14";
    QTest::newRow("19 dwellings: 0.55") << 1.0 << 19.0 << "10.45" << "75" << "14";
    QTest::newRow("20 dwellings: 0.54, last alone") << 1.0 << 20.0 << "10.8" << "75" << "14";
    QTest::newRow("21 dwellings: first of 0.53") << 1.0 << 21.0 << "11.13" << "75" << "14";
    QTest::newRow("22 dwellings: last of 0.53") << 1.0 << 22.0 << "11.66" << "75" << "14";
    QTest::newRow("23 dwellings: 0.52") << 1.0 << 23.0 << "11.96" << "75" << "14";
    QTest::newRow("24 dwellings: first of 0.51") << 1.0 << 24.0 << "12.24" << "75" << "14";
    QTest::newRow("25 dwellings: last of 0.51") << 1.0 << 25.0 << "12.75" << "75" << "14";
    QTest::newRow("26 dwellings: first of 0.50") << 1.0 << 26.0 << "13" << "75" << "14";
    QTest::newRow("27 dwellings: 0.50") << 1.0 << 27.0 << "13.5" << "75" << "14";
    QTest::newRow("28 dwellings: last of 0.50") << 1.0 << 28.0 << "14" << "75" << "14";
    QTest::newRow("29 dwellings: first of 0.49") << 1.0 << 29.0 << "14.21" << "75" << "14";
    QTest::newRow("30 dwellings: last key, 0.49") << 1.0 << 30.0 << "14.7" << "75" << "14";

    // No key: factor 0, so total 0 and I 0, the smallest pair.
    QTest::newRow("31 dwellings: just above the last key") << 6.0 << 31.0 << "0" << "50" << "8";
    QTest::newRow("0 dwellings: below the first key") << 6.0 << 0.0 << "0" << "50" << "8";
    QTest::newRow("2.5 dwellings: a fraction") << 6.0 << 2.5 << "0" << "50" << "8";
    QTest::newRow("30.5 dwellings: a fraction past the last key") << 6.0 << 30.5 << "0" << "50" << "8";
    QTest::newRow("-3 dwellings: negative") << 6.0 << -3.0 << "0" << "50" << "8";
    // One double above 30 still shows as "30": factor 0.49.
    QTest::newRow("next double above 30 matches 30") << 1.0 << std::nextafter(30.0, 31.0) << "14.7" << "75" << "14";

    // The ends of the factor groups at 6 kVA per dwelling.
    QTest::newRow("p 6, n 5: 30 kVA, I 150 exactly, not below 150") << 6.0 << 5.0 << "30" << "175" << "60";
    QTest::newRow("p 6, n 6: 32.76 kVA, I 163.8") << 6.0 << 6.0 << "32.76" << "175" << "60";
    QTest::newRow("p 6, n 20: 64.8 kVA") << 6.0 << 20.0 << "64.8" << "350" << "200";
    QTest::newRow("p 6, n 21: 66.78 kVA") << 6.0 << 21.0 << "66.78" << "350" << "200";
    QTest::newRow("p 6, n 22: 69.96 kVA") << 6.0 << 22.0 << "69.96" << "350" << "200";
    QTest::newRow("p 6, n 23: 71.76 kVA, I 358.8") << 6.0 << 23.0 << "71.76" << "400" << "250";
    QTest::newRow("p 6, n 28: 84 kVA, I 420") << 6.0 << 28.0 << "84" << "0" << "0";
    QTest::newRow("p 6, n 29: 85.26 kVA") << 6.0 << 29.0 << "85.26" << "0" << "0";
    QTest::newRow("p 6, n 30: 88.2 kVA, I 441") << 6.0 << 30.0 << "88.2" << "0" << "0";
    // clang-format on
}

void ApartmentFeederTest::demandFactor()
{
    check();
}

void ApartmentFeederTest::switchAndTrunk_data()
{
    addColumns();
    // clang-format off
    QTest::newRow("p 6, n 10: I 210") << 6.0 << 10.0 << "42" << "225" << "100";

    // n 1 (factor 1), so I = p / 0.2. The double 0.2 is a little above 0.2, yet each
    // whole p below divides to exactly 5 p (checked in doubles), so I sits on the limit:
    // a current equal to a limit does not take that row. The p - 0.01 rows are not
    // exact doubles; their I stays about 0.05 A below the limit.
    QTest::newRow("I 50 exactly: not below 50") << 10.0 << 1.0 << "10" << "75" << "14";
    QTest::newRow("I 49.95: just below 50") << 9.99 << 1.0 << "9.99" << "50" << "8";
    QTest::newRow("I 75 exactly") << 15.0 << 1.0 << "15" << "100" << "22";
    QTest::newRow("I 74.95: just below 75") << 14.99 << 1.0 << "14.99" << "75" << "14";
    QTest::newRow("I 100 exactly") << 20.0 << 1.0 << "20" << "125" << "38";
    QTest::newRow("I 99.95: just below 100") << 19.99 << 1.0 << "19.99" << "100" << "22";
    QTest::newRow("I 125 exactly") << 25.0 << 1.0 << "25" << "150" << "60";
    QTest::newRow("I 124.95: just below 125") << 24.99 << 1.0 << "24.99" << "125" << "38";
    QTest::newRow("I 150 exactly") << 30.0 << 1.0 << "30" << "175" << "60";
    QTest::newRow("I 149.95: just below 150") << 29.99 << 1.0 << "29.99" << "150" << "60";
    // 35 / 0.2 is 174.99999999999999029 exactly; the nearest double is 175 itself.
    QTest::newRow("p 35, n 1: I 175 exactly") << 35.0 << 1.0 << "35" << "200" << "100";
    QTest::newRow("I 174.95: just below 175") << 34.99 << 1.0 << "34.99" << "175" << "60";
    QTest::newRow("I 200 exactly") << 40.0 << 1.0 << "40" << "225" << "100";
    QTest::newRow("I 199.95: just below 200") << 39.99 << 1.0 << "39.99" << "200" << "100";
    QTest::newRow("I 225 exactly") << 45.0 << 1.0 << "45" << "250" << "100";
    QTest::newRow("I 224.95: just below 225") << 44.99 << 1.0 << "44.99" << "225" << "100";
    QTest::newRow("I 250 exactly") << 50.0 << 1.0 << "50" << "300" << "150";
    QTest::newRow("I 249.95: just below 250") << 49.99 << 1.0 << "49.99" << "250" << "100";
    QTest::newRow("I 300 exactly") << 60.0 << 1.0 << "60" << "350" << "200";
    QTest::newRow("I 299.95: just below 300") << 59.99 << 1.0 << "59.99" << "300" << "150";
    QTest::newRow("I 350 exactly") << 70.0 << 1.0 << "70" << "400" << "250";
    QTest::newRow("I 349.95: just below 350") << 69.99 << 1.0 << "69.99" << "350" << "200";
    QTest::newRow("I 400 exactly: beyond the table") << 80.0 << 1.0 << "80" << "0" << "0";
    QTest::newRow("I 399.95: just below the last limit") << 79.99 << 1.0 << "79.99" << "400" << "250";

    QTest::newRow("zero power: the smallest pair") << 0.0 << 6.0 << "0" << "50" << "8";
    QTest::newRow("negative power: the smallest pair") << -6.0 << 6.0 << "-32.76" << "50" << "8";
    // 1e308 × 6 overflows: the total is infinite, I ≥ 400.
    QTest::newRow("overflowing p: beyond the table") << 1e308 << 6.0 << "---" << "0" << "0";
    // Infinity × 0 is NaN, and NaN × 0 (no factor for 0) stays NaN.
    QTest::newRow("infinite p with n 0: nothing defined")
        << std::numeric_limits<double>::infinity() << 0.0 << "---" << "---" << "---";
    // clang-format on
}

void ApartmentFeederTest::switchAndTrunk()
{
    check();
}

QTEST_APPLESS_MAIN(ApartmentFeederTest)
#include "apartment_feeder_test.moc"
