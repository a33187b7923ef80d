// voltageDrop and wiringCoefficient: the simplified formula with the coefficient
// of each wiring system, and its zero divisors.
#include "calculators/voltage_drop.h"
#include "values/field_values.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

using namespace ohm;

Q_DECLARE_METATYPE(ohm::WiringSystem)

class VoltageDropTest : public QObject {
    Q_OBJECT

private slots:
    void coefficient_data();
    void coefficient();
    void results_data();
    void results();
    void nextStandardSize_data();
    void nextStandardSize();
};

void VoltageDropTest::coefficient_data()
{
    QTest::addColumn<WiringSystem>("system");
    QTest::addColumn<double>("k");

    // 17.8, 30.8 and 35.6 are not exact doubles; the same literal is the same double.
    QTest::newRow("single-phase three-wire") << WiringSystem::SinglePhaseThreeWire << 17.8;
    QTest::newRow("three-phase three-wire") << WiringSystem::ThreePhaseThreeWire << 30.8;
    QTest::newRow("single-phase two-wire") << WiringSystem::SinglePhaseTwoWire << 35.6;
}

void VoltageDropTest::coefficient()
{
    QFETCH(WiringSystem, system);
    QFETCH(double, k);
    // Exactly the double of the literal (QCOMPARE on doubles would be fuzzy).
    const double got = wiringCoefficient(system);
    QVERIFY2(got == k, qPrintable(QString::number(got, 'g', 17)));
}

void VoltageDropTest::results_data()
{
    QTest::addColumn<WiringSystem>("system");
    QTest::addColumn<double>("i");
    QTest::addColumn<double>("l");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("e");
    // Results as the page shows them (formatNumber), so "---" marks an undefined result.
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QString>("required");

    constexpr auto w13 = WiringSystem::SinglePhaseThreeWire;
    constexpr auto w33 = WiringSystem::ThreePhaseThreeWire;
    constexpr auto w12 = WiringSystem::SinglePhaseTwoWire;

    // The same feeder under each system: (K × 50 × 100) / 50000 and / 2000.
    //                                                          I    L    A   e
    QTest::newRow("1φ3W, I 100, L 50, A 50, e 2") << w13 << 100.0 << 50.0 << 50.0 << 2.0 << "1.78" << "44.5";
    QTest::newRow("3φ3W, I 100, L 50, A 50, e 2") << w33 << 100.0 << 50.0 << 50.0 << 2.0 << "3.08" << "77";
    QTest::newRow("1φ2W, I 100, L 50, A 50, e 2") << w12 << 100.0 << 50.0 << 50.0 << 2.0 << "3.56" << "89";
    // 17.8 × 100 × 150 = 267000; / 60000 = 4.45, / 4000 = 66.75 (not raised to a standard size).
    QTest::newRow("1φ3W, I 150, L 100, A 60, e 4") << w13 << 150.0 << 100.0 << 60.0 << 4.0 << "4.45" << "66.75";

    // Signs are carried through, not removed.
    QTest::newRow("negative current: both results negative")
        << w13 << -100.0 << 50.0 << 50.0 << 2.0 << "-1.78" << "-44.5";
    QTest::newRow("negative cross-section: only the drop negative")
        << w13 << 100.0 << 50.0 << -50.0 << 2.0 << "-1.78" << "44.5";

    // Zero divisors: 1000 × A and 1000 × e.
    QTest::newRow("zero cross-section: no drop") << w13 << 100.0 << 50.0 << 0.0 << 2.0 << "---" << "44.5";
    QTest::newRow("zero allowed drop: no required size")
        << w13 << 100.0 << 50.0 << 50.0 << 0.0 << "1.78" << "---";
    QTest::newRow("zero current: zero results") << w13 << 0.0 << 50.0 << 50.0 << 2.0 << "0" << "0";
    QTest::newRow("zero current and zero cross-section: 0 / 0")
        << w13 << 0.0 << 50.0 << 0.0 << 2.0 << "---" << "0";
    QTest::newRow("zero current and zero allowed drop: 0 / 0")
        << w13 << 0.0 << 50.0 << 50.0 << 0.0 << "0" << "---";
    // 17.8 × 50 × 1e308 overflows to infinity before the division.
    QTest::newRow("overflowing numerator") << w13 << 1e308 << 50.0 << 50.0 << 2.0 << "---" << "---";
}

void VoltageDropTest::results()
{
    QFETCH(WiringSystem, system);
    QFETCH(double, i);
    QFETCH(double, l);
    QFETCH(double, a);
    QFETCH(double, e);
    const VoltageDropResult r = voltageDrop(VoltageDropInput{wiringCoefficient(system), i, l, a, e});
    QTEST(QString::fromStdString(formatNumber(r.drop)), "drop");
    QTEST(QString::fromStdString(formatNumber(r.requiredSize)), "required");
}

void VoltageDropTest::nextStandardSize_data()
{
    QTest::addColumn<double>("required");
    QTest::addColumn<QString>("size"); // empty: beyond the standard sizes
    QTest::newRow("between sizes takes the larger") << 66.75 << "100";
    QTest::newRow("a standard size is its own") << 60.0 << "60";
    // The next double above 3.5 shows as 3.5, so 3.5 sq is enough.
    QTest::newRow("rounding noise above a size") << std::nextafter(3.5, 4.0) << "3.5";
    QTest::newRow("a shown fraction above a size") << 3.50000000000001 << "5.5";
    QTest::newRow("below the smallest") << 0.4 << "2";
    QTest::newRow("the largest") << 325.0 << "325";
    QTest::newRow("beyond the largest") << 325.1 << "";
    QTest::newRow("undefined") << std::numeric_limits<double>::quiet_NaN() << "";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "";
}

void VoltageDropTest::nextStandardSize()
{
    QFETCH(double, required);
    const std::optional<double> size = ohm::nextStandardSize(required);
    QTEST(size ? QString::fromStdString(ohm::formatNumber(*size)) : QString(), "size");
}

QTEST_APPLESS_MAIN(VoltageDropTest)
#include "voltage_drop_test.moc"
