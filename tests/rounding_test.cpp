// SPDX-License-Identifier: GPL-3.0-or-later
// How the 計算書 rounds: the digit rounding of a shown figure, and each
// quantity's rule with its safe side, at and around its rounding boundaries.
#include "blocks/rounding.h"

#include <QTest>

#include <string>

using namespace ohm;

Q_DECLARE_METATYPE(ohm::RoundSide)
Q_DECLARE_METATYPE(ohm::Rounding)

class RoundingTest : public QObject {
    Q_OBJECT

private slots:
    void roundsTheShownDigits_data();
    void roundsTheShownDigits();
    void eachQuantityRoundsToItsSafeSide_data();
    void eachQuantityRoundsToItsSafeSide();
    void exactFiguresAreAsShown();
};

void RoundingTest::roundsTheShownDigits_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<RoundSide>("side");
    QTest::addColumn<QString>("expected");

    using S = RoundSide;
    // clang-format off
    QTest::newRow("down drops the rest") << "89.8876404494382" << 1 << S::Down << "89.8";
    QTest::newRow("up raises any rest") << "5.2300000000001" << 2 << S::Up << "5.24";
    QTest::newRow("up keeps a figure on the boundary") << "5.23" << 2 << S::Up << "5.23";
    // The double nearest 4.45 is above it; the shown text is what rounds.
    QTest::newRow("up on the shown text, not the double") << "4.45" << 2 << S::Up << "4.45";
    QTest::newRow("down keeps a figure on the boundary") << "89.8" << 1 << S::Down << "89.8";
    QTest::newRow("nearest: half goes away from zero") << "29.245" << 2 << S::Nearest << "29.25";
    QTest::newRow("nearest: just below half goes down") << "29.2449999" << 2 << S::Nearest << "29.24";
    QTest::newRow("pads to the decimals") << "4.5" << 2 << S::Nearest << "4.50";
    QTest::newRow("whole value padded") << "42" << 1 << S::Up << "42.0";
    QTest::newRow("zero") << "0" << 2 << S::Up << "0.00";
    QTest::newRow("carry into a new digit") << "9.999" << 2 << S::Up << "10.00";
    QTest::newRow("no decimals, up") << "420.0001" << 0 << S::Up << "421";
    QTest::newRow("no decimals, down") << "420.9" << 0 << S::Down << "420";
    QTest::newRow("negative up goes toward zero") << "-1.781" << 2 << S::Up << "-1.78";
    QTest::newRow("negative down goes from zero") << "-3.25" << 1 << S::Down << "-3.3";
    QTest::newRow("negative rounded to zero has no sign") << "-0.001" << 2 << S::Up << "0.00";
    QTest::newRow("tiny exponent form up") << "2E-16" << 2 << S::Up << "0.01";
    QTest::newRow("tiny exponent form down") << "2E-16" << 2 << S::Down << "0.00";
    QTest::newRow("tiny negative exponent form down") << "-2.5E-16" << 2 << S::Down << "-0.01";
    QTest::newRow("large exponent form as shown") << "1.5E+20" << 2 << S::Up << "1.5E+20";
    QTest::newRow("undefined as shown") << "---" << 2 << S::Up << "---";
    QTest::newRow("text that is no figure as shown") << "abc" << 2 << S::Down << "abc";
    // clang-format on
}

void RoundingTest::roundsTheShownDigits()
{
    QFETCH(QString, shown);
    QFETCH(int, decimals);
    QFETCH(RoundSide, side);
    QTEST(QString::fromStdString(roundShown(shown.toStdString(), decimals, side)), "expected");
}

void RoundingTest::eachQuantityRoundsToItsSafeSide_data()
{
    QTest::addColumn<Rounding>("kind");
    QTest::addColumn<QString>("exact");
    QTest::addColumn<QString>("printed");

    using R = Rounding;
    // clang-format off
    // A limit rounds down: a run up to the printed figure stays within the drop.
    QTest::newRow("longest run down, never 89.9") << R::LongestRun << "89.8876404494382" << "89.8";
    QTest::newRow("longest run just below a tenth") << R::LongestRun << "64.9999999999999" << "64.9";
    QTest::newRow("longest run on a tenth") << R::LongestRun << "85" << "85.0";
    // A smaller room index reads a smaller utilization factor: down.
    QTest::newRow("room index down") << R::RoomIndex << "0.984848484848485" << "0.98";
    QTest::newRow("room index just below a hundredth") << R::RoomIndex << "1.00999999999999" << "1.00";
    // An illuminance a layout gives is not overstated: down, whole lx.
    QTest::newRow("illuminance down to whole lx") << R::Illuminance << "420.999999999999" << "420";
    QTest::newRow("illuminance on the boundary") << R::Illuminance << "420" << "420";
    // Requirements and loads round up.
    QTest::newRow("lamps up") << R::Lamps << "14.2857142857143" << "14.29";
    QTest::newRow("lamps just above a hundredth") << R::Lamps << "14.2800000000001" << "14.29";
    QTest::newRow("lamps on the boundary") << R::Lamps << "14.28" << "14.28";
    QTest::newRow("drop up") << R::Volts << "5.236" << "5.24";
    QTest::newRow("drop just above the allowed 4 V") << R::Volts << "4.00000000000001" << "4.01";
    QTest::newRow("drop percent up") << R::Percent << "2.28857142857143" << "2.29";
    QTest::newRow("required size up") << R::WireSize << "66.7500000000001" << "66.76";
    QTest::newRow("required size on the boundary") << R::WireSize << "66.75" << "66.75";
    QTest::newRow("capacity up to a tenth") << R::Kva << "32.76" << "32.8";
    QTest::newRow("capacity just above a tenth") << R::Kva << "17.1000000000001" << "17.2";
    QTest::newRow("current up to a tenth") << R::Amperes << "174.95" << "175.0";
    QTest::newRow("current on the boundary") << R::Amperes << "441" << "441.0";
    // No limit is taken from the area: the nearest hundredth.
    QTest::newRow("area nearest, half up") << R::Area << "29.245" << "29.25";
    QTest::newRow("area nearest, below half") << R::Area << "29.2449999999999" << "29.24";
    QTest::newRow("exact stays as shown") << R::Exact << "0.984848484848485" << "0.984848484848485";
    // clang-format on
}

void RoundingTest::eachQuantityRoundsToItsSafeSide()
{
    QFETCH(Rounding, kind);
    QFETCH(QString, exact);
    QTEST(QString::fromStdString(figureText(exact.toStdString(), kind)), "printed");
}

void RoundingTest::exactFiguresAreAsShown()
{
    // 全桁で表示: every rule gives way to the figure as the field shows it.
    for (const RoundingRule& rule : roundingRules()) {
        QCOMPARE(figureText("89.8876404494382", rule.kind, Figures::Exact), std::string("89.8876404494382"));
        QVERIFY(figureText("89.8876404494382", rule.kind) != "89.8876404494382");
        QVERIFY(!rule.quantity.empty() && !rule.why.empty());
    }
    QCOMPARE(figureText(0.1 + 0.2, Rounding::Exact), std::string("0.3"));
}

QTEST_APPLESS_MAIN(RoundingTest)
#include "rounding_test.moc"
