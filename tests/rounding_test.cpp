// SPDX-License-Identifier: GPL-3.0-or-later
// How the 計算書 rounds: the digit rounding of a shown figure, and each
// quantity's rule (to nearest, a limit down), at and around its rounding boundaries.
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
    void eachQuantityRoundsByItsRule_data();
    void eachQuantityRoundsByItsRule();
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

void RoundingTest::eachQuantityRoundsByItsRule_data()
{
    QTest::addColumn<Rounding>("kind");
    QTest::addColumn<QString>("exact");
    QTest::addColumn<QString>("printed");

    using R = Rounding;
    // clang-format off
    // A limit the reader applies is never written above its value: down.
    QTest::newRow("longest run down, never 89.9") << R::LongestRun << "89.8876404494382" << "89.8";
    QTest::newRow("longest run just below a tenth") << R::LongestRun << "64.9999999999999" << "64.9";
    QTest::newRow("longest run on a tenth") << R::LongestRun << "85" << "85.0";
    // Every other figure to nearest, halves up (四捨五入), once, on the shown digits.
    QTest::newRow("room index nearest, down") << R::RoomIndex << "0.984848484848485" << "0.98";
    QTest::newRow("room index nearest, up") << R::RoomIndex << "0.916666666666667" << "0.92";
    QTest::newRow("room index just below a hundredth") << R::RoomIndex << "1.00999999999999" << "1.01";
    QTest::newRow("illuminance to whole lx, up") << R::Illuminance << "420.5" << "421";
    QTest::newRow("illuminance to whole lx, down") << R::Illuminance << "420.4999" << "420";
    QTest::newRow("lamps nearest") << R::Lamps << "17.4107142857143" << "17.41";
    QTest::newRow("lamps just above a hundredth") << R::Lamps << "14.2800000000001" << "14.28";
    QTest::newRow("drop 4.863 V is 4.86 V, not 4.87") << R::Volts << "4.86315789473684" << "4.86";
    QTest::newRow("drop half up") << R::Volts << "5.235" << "5.24";
    QTest::newRow("drop just above the allowed 4 V") << R::Volts << "4.00000000000001" << "4.00";
    QTest::newRow("drop percent nearest") << R::Percent << "2.91272727272727" << "2.91";
    QTest::newRow("required size nearest") << R::WireSize << "66.7500000000001" << "66.75";
    QTest::newRow("capacity to a tenth") << R::Kva << "30.72" << "30.7";
    QTest::newRow("capacity half up") << R::Kva << "32.75" << "32.8";
    QTest::newRow("current to a tenth") << R::Amperes << "174.96" << "175.0";
    QTest::newRow("current padded") << R::Amperes << "441" << "441.0";
    QTest::newRow("area nearest, half up") << R::Area << "29.245" << "29.25";
    QTest::newRow("area nearest, below half") << R::Area << "29.2449999999999" << "29.24";
    QTest::newRow("exact stays as shown") << R::Exact << "0.984848484848485" << "0.984848484848485";
    // clang-format on
}

void RoundingTest::eachQuantityRoundsByItsRule()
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
