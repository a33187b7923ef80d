// SPDX-License-Identifier: GPL-3.0-or-later
// Page 2 through real input events: the wiring system, both results, the
// reset rule, the sheet's judgement and the results' tooltips.
#include "support/window_driver.h"

#include "blocks/sheet.h"

#include <QHelpEvent>
#include <QToolTip>

using ohm::test::WindowDriver;

class VoltageDropBlockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepare(); }

    void startState();
    void pressComputes_data();
    void pressComputes();
    void checkingAnotherSystemChangesNothingUntilPressed();
    void newCurrentResetsResults();
    void otherInputsClearNothing();
    void checkedSystemCannotBeUnchecked();
    void sheetJudgesTheDrop_data();
    void sheetJudgesTheDrop();
    void allowedVerdictAgreesWithItsFigure_data();
    void allowedVerdictAgreesWithItsFigure();
    void tooltipsWorkOutTheFiguresShown_data();
    void tooltipsWorkOutTheFiguresShown();
};

namespace {

// The tooltip as Qt shows it when the pointer rests on the widget.
QString shownTip(QWidget* widget)
{
    const QPoint at = widget->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    return tip;
}

} // namespace

void VoltageDropBlockTest::startState()
{
    WindowDriver ui;
    ui.openPage(1);
    QVERIFY(ui.find<QRadioButton>("Option1")->isChecked());
    QVERIFY(!ui.find<QRadioButton>("Option2")->isChecked());
    QVERIFY(!ui.find<QRadioButton>("Option3")->isChecked());
    const QStringList texts{ui.text("Text13"), ui.text("Text14"), ui.text("Text15"),
                            ui.text("Text18"), ui.text("Text16"), ui.text("Text17")};
    QCOMPARE(texts, (QStringList{"150", "100", "60", "4", "0", "0"}));
}

void VoltageDropBlockTest::pressComputes_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("inputs"); // I, L, A, e
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QString>("required");

    const QStringList common{"100", "50", "50", "2"};
    // clang-format off
    QTest::newRow("1φ3W") << "Option1" << common << "1.78" << "44.5";
    QTest::newRow("3φ3W") << "Option2" << common << "3.08" << "77";
    QTest::newRow("1φ2W") << "Option3" << common << "3.56" << "89";
    QTest::newRow("texts at start") << "Option1" << QStringList{"150", "100", "60", "4"} << "4.45" << "66.75";
    QTest::newRow("zero cross-section") << "Option1" << QStringList{"150", "100", "0", "4"} << "---" << "66.75";
    QTest::newRow("empty allowed drop") << "Option2" << QStringList{"150", "100", "60", ""} << "7.7" << "---";
    QTest::newRow("negative current") << "Option1" << QStringList{"-100", "50", "50", "2"} << "-1.78" << "-44.5";
    // clang-format on
}

void VoltageDropBlockTest::pressComputes()
{
    QFETCH(QString, system);
    QFETCH(QStringList, inputs);
    WindowDriver ui;
    ui.openPage(1);
    ui.click(system);
    const QStringList fields{"Text13", "Text14", "Text15", "Text18"};
    for (int i = 0; i < fields.size(); ++i)
        ui.type(fields[i], inputs[i]);
    ui.click("Command2");
    QTEST(ui.text("Text16"), "drop");
    QTEST(ui.text("Text17"), "required");
}

void VoltageDropBlockTest::checkingAnotherSystemChangesNothingUntilPressed()
{
    WindowDriver ui;
    ui.openPage(1);
    ui.click("Command2");
    QCOMPARE(ui.text("Text16"), QStringLiteral("4.45"));
    ui.click("Option3");
    QCOMPARE(ui.text("Text16"), QStringLiteral("4.45"));
    ui.click("Command2");
    QCOMPARE(ui.text("Text16"), QStringLiteral("8.9"));
    QCOMPARE(ui.text("Text17"), QStringLiteral("133.5"));
}

void VoltageDropBlockTest::newCurrentResetsResults()
{
    WindowDriver ui;
    ui.openPage(1);
    ui.click("Command2");
    ui.type("Text13", "200");
    QCOMPARE(ui.text("Text16"), QStringLiteral("0"));
    QCOMPARE(ui.text("Text17"), QStringLiteral("0"));
    QCOMPARE(ui.text("Text14"), QStringLiteral("100"));
}

void VoltageDropBlockTest::otherInputsClearNothing()
{
    WindowDriver ui;
    ui.openPage(1);
    for (const char* field : {"Text14", "Text15", "Text18"}) {
        ui.click("Command2");
        const QString drop = ui.text("Text16");
        ui.type(field, "7");
        QCOMPARE(ui.text("Text16"), drop);
    }
}

void VoltageDropBlockTest::checkedSystemCannotBeUnchecked()
{
    WindowDriver ui;
    ui.openPage(1);
    ui.click("Option1");
    QVERIFY(ui.find<QRadioButton>("Option1")->isChecked());
    ui.click("Option2");
    QVERIFY(!ui.find<QRadioButton>("Option1")->isChecked());
    QVERIFY(ui.find<QRadioButton>("Option2")->isChecked());
    ui.click("Option2");
    QVERIFY(ui.find<QRadioButton>("Option2")->isChecked());
}

void VoltageDropBlockTest::sheetJudgesTheDrop_data()
{
    // The drop as a percentage of the nominal voltage, the 1310-1 row for L and
    // its verdict, the longest run within the allowed drop and the smallest
    // standard size for it, around the guideline's edges.
    QTest::addColumn<QStringList>("actions"); // a radio to click, then field=text
    QTest::addColumn<QString>("expected");

    // 17.8 × 60 × 100 / 53400 is 2 V, 2 % of 100 V: the limit itself is within it.
    QTest::newRow("60 m and exactly 2 %: the 60 m row, within both")
        << QStringList{"Option1", "Text13=100", "Text14=60", "Text15=53.4", "Text18=2"}
        << QStringLiteral(
               "【電圧降下】\n"
               "  配電方式 = 1φ3W（K = 17.8）\n"
               "  電流 I = 100 A\n"
               "  電線長 L = 60 m\n"
               "  電線ｻｲｽﾞA = 53.4 sq\n"
               "  許容電圧降下値 = 2 V\n"
               "  電圧降下 e = K×L×I/(1000×A) = 17.8×60×100/(1000×53.4) = 2.00 V\n"
               "    → e = 2.00 V は許容値 2 V 以内\n"
               "  電圧降下率 = e×100/V = 2.00×100/100 = 2.00 %\n"
               "    → 基準電圧 V = 100 V（1φ3W の K 17.8 は外線と中性線の間の電圧降下）\n"
               "    → 内線規程 1310-1: L = 60 m は「60 m 以下」の行（幹線）\n"
               "    → 2.00 % — 60 m 以下の目安 3 %（構内変圧器）、2 %（低圧受電）とも以内（目安との照合のみ）\n"
               "  2 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×53.4×2/(17.8×100) = 60.0 m\n"
               "  線ｻｲｽﾞ A = K×L×I/(1000×e) = 17.8×60×100/(1000×2) = 53.40 sq\n"
               "    → 標準サイズでは 60 sq\n"
               "    → 簡略計算式による\n");
    QTest::newRow("60.0001 m: the 120 m row")
        << QStringList{"Option1", "Text13=100", "Text14=60.0001", "Text15=53.4", "Text18=2"}
        << QStringLiteral(
               "【電圧降下】\n"
               "  配電方式 = 1φ3W（K = 17.8）\n"
               "  電流 I = 100 A\n"
               "  電線長 L = 60.0001 m\n"
               "  電線ｻｲｽﾞA = 53.4 sq\n"
               "  許容電圧降下値 = 2 V\n"
               "  電圧降下 e = K×L×I/(1000×A) = 17.8×60.0001×100/(1000×53.4) ≒ 2.000003 V\n"
               "    → e = 2.000003 V は許容値 2 V を超過\n"
               "  電圧降下率 = e×100/V = 2.000003×100/100 ≒ 2.00 %\n"
               "    → 基準電圧 V = 100 V（1φ3W の K 17.8 は外線と中性線の間の電圧降下）\n"
               "    → 内線規程 1310-1: L = 60.0001 m は「120 m 以下」の行（供給点からの合計）\n"
               "    → 2.00 % — 120 m 以下の目安 5 %（構内変圧器）、4 %（低圧受電）とも以内（目安との照合のみ）\n"
               "  2 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×53.4×2/(17.8×100) = 60.0 m\n"
               "  線ｻｲｽﾞ A = K×L×I/(1000×e) = 17.8×60.0001×100/(1000×2) ≒ 53.40 sq\n"
               "    → 標準サイズでは 60 sq\n"
               "    → 簡略計算式による\n");
    QTest::newRow("3φ3W against 200 V at 120 m")
        << QStringList{"Option2", "Text13=50", "Text14=120", "Text15=38", "Text18=8"}
        << QStringLiteral(
               "【電圧降下】\n"
               "  配電方式 = 3φ3W（K = 30.8）\n"
               "  電流 I = 50 A\n"
               "  電線長 L = 120 m\n"
               "  電線ｻｲｽﾞA = 38 sq\n"
               "  許容電圧降下値 = 8 V\n"
               "  電圧降下 e = K×L×I/(1000×A) = 30.8×120×50/(1000×38) ≒ 4.86 V\n"
               "    → e = 4.86 V は許容値 8 V 以内\n"
               "  電圧降下率 = e×100/V = 4.86×100/200 = 2.43 %\n"
               "    → 基準電圧 V = 200 V（3φ3W の線間）\n"
               "    → 内線規程 1310-1: L = 120 m は「120 m 以下」の行（供給点からの合計）\n"
               "    → 2.43 % — 120 m 以下の目安 5 %（構内変圧器）、4 %（低圧受電）とも以内（目安との照合のみ）\n"
               "  8 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×38×8/(30.8×50) ≒ 197.4 m\n"
               "  線ｻｲｽﾞ A = K×L×I/(1000×e) = 30.8×120×50/(1000×8) = 23.10 sq\n"
               "    → 標準サイズでは 38 sq\n"
               "    → 簡略計算式による\n");
    QTest::newRow("1φ2W against 100 V and 200 V at 200 m, beyond both")
        << QStringList{"Option3", "Text13=20", "Text14=200", "Text15=14", "Text18=5"}
        << QStringLiteral(
               "【電圧降下】\n"
               "  配電方式 = 1φ2W（K = 35.6）\n"
               "  電流 I = 20 A\n"
               "  電線長 L = 200 m\n"
               "  電線ｻｲｽﾞA = 14 sq\n"
               "  許容電圧降下値 = 5 V\n"
               "  電圧降下 e = K×L×I/(1000×A) = 35.6×200×20/(1000×14) ≒ 10.17 V\n"
               "    → e = 10.17 V は許容値 5 V を超過\n"
               "  電圧降下率 = e×100/V = 10.17×100/100 = 10.17 %\n"
               "  電圧降下率（200 V の回路） = e×100/V = 10.17×100/200 = 5.085 ≒ 5.09 %\n"
               "    → 基準電圧 V = 100 V（1φ2W）、200 V の2線式回路では V = 200 V\n"
               "    → 内線規程 1310-1: L = 200 m は「200 m 以下」の行（供給点からの合計）\n"
               "    → 10.17 % — 200 m 以下の目安 6 %（構内変圧器）、5 %（低圧受電）とも超過（目安との照合のみ）\n"
               "  5 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×14×5/(35.6×20) ≒ 98.3 m\n"
               "  線ｻｲｽﾞ A = K×L×I/(1000×e) = 35.6×200×20/(1000×5) = 28.48 sq\n"
               "    → 標準サイズでは 38 sq\n"
               "    → 簡略計算式による\n");
    QTest::newRow("beyond 200 m")
        << QStringList{"Option2", "Text13=30", "Text14=250", "Text15=22", "Text18=12"}
        << QStringLiteral(
               "【電圧降下】\n"
               "  配電方式 = 3φ3W（K = 30.8）\n"
               "  電流 I = 30 A\n"
               "  電線長 L = 250 m\n"
               "  電線ｻｲｽﾞA = 22 sq\n"
               "  許容電圧降下値 = 12 V\n"
               "  電圧降下 e = K×L×I/(1000×A) = 30.8×250×30/(1000×22) = 10.50 V\n"
               "    → e = 10.50 V は許容値 12 V 以内\n"
               "  電圧降下率 = e×100/V = 10.50×100/200 = 5.25 %\n"
               "    → 基準電圧 V = 200 V（3φ3W の線間）\n"
               "    → 内線規程 1310-1: L = 250 m は「200 m 超」の行（供給点からの合計）\n"
               "    → 5.25 % — 200 m 超の目安 7 %（構内変圧器）、6 %（低圧受電）とも以内（目安との照合のみ）\n"
               "  12 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×22×12/(30.8×30) ≒ 285.7 m\n"
               "  線ｻｲｽﾞ A = K×L×I/(1000×e) = 30.8×250×30/(1000×12) = 19.25 sq\n"
               "    → 標準サイズでは 22 sq\n"
               "    → 簡略計算式による\n");
    QTest::newRow("zero current: no longest run")
        << QStringList{"Option1", "Text13=0"}
        << QStringLiteral(
               "【電圧降下】\n"
               "  配電方式 = 1φ3W（K = 17.8）\n"
               "  電流 I = 0 A\n"
               "  電線長 L = 100 m\n"
               "  電線ｻｲｽﾞA = 60 sq\n"
               "  許容電圧降下値 = 4 V\n"
               "  電圧降下 e = K×L×I/(1000×A) = 17.8×100×0/(1000×60) = 0.00 V\n"
               "    → e = 0.00 V は許容値 4 V 以内\n"
               "  電圧降下率 = e×100/V = 0.00×100/100 = 0.00 %\n"
               "    → 基準電圧 V = 100 V（1φ3W の K 17.8 は外線と中性線の間の電圧降下）\n"
               "    → 内線規程 1310-1: L = 100 m は「120 m 以下」の行（供給点からの合計）\n"
               "    → 0.00 % — 120 m 以下の目安 5 %（構内変圧器）、4 %（低圧受電）とも以内（目安との照合のみ）\n"
               "  4 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×60×4/(17.8×0) = --- m\n"
               "    → 分母 K×I が 0 のため、値はありません\n"
               "  線ｻｲｽﾞ A = K×L×I/(1000×e) = 17.8×100×0/(1000×4) = 0.00 sq\n"
               "    → 簡略計算式による\n");
    QTest::newRow("zero size: no drop to judge")
        << QStringList{"Option1", "Text15=0"}
        << QStringLiteral("【電圧降下】\n"
                          "  配電方式 = 1φ3W（K = 17.8）\n"
                          "  電流 I = 150 A\n"
                          "  電線長 L = 100 m\n"
                          "  電線ｻｲｽﾞA = 0 sq\n"
                          "  許容電圧降下値 = 4 V\n"
                          "  電圧降下 e = K×L×I/(1000×A) = 17.8×100×150/(1000×0) = --- V\n"
                          "    → 分母 1000×A が 0 のため、値はありません\n"
                          "  電圧降下率 = e×100/V = ---×100/100 = --- %\n"
                          "    → 基準電圧 V = 100 V（1φ3W の K 17.8 は外線と中性線の間の電圧降下）\n"
                          "    → 内線規程 1310-1: L = 100 m は「120 m 以下」の行（供給点からの合計）\n"
                          "    → 電圧降下に値がないため、目安と比べられません\n"
                          "  4 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×0×4/(17.8×150) = 0.0 m\n"
                          "  線ｻｲｽﾞ A = K×L×I/(1000×e) = 17.8×100×150/(1000×4) = 66.75 sq\n"
                          "    → 標準サイズでは 100 sq\n"
                          "    → 簡略計算式による\n");
}

void VoltageDropBlockTest::sheetJudgesTheDrop()
{
    QFETCH(QStringList, actions);
    WindowDriver ui;
    ui.openPage(1);
    ui.run(actions);
    QTEST(QString::fromStdString(ui.window().pageSheet(1).text()), "expected");
}

void VoltageDropBlockTest::allowedVerdictAgreesWithItsFigure_data()
{
    QTest::addColumn<QStringList>("inputs"); // I, L, A, allowed e; 1φ3W
    QTest::addColumn<QString>("line");       // the drop's line, then its verdict
    // clang-format off
    // 17.8×100×150/(1000×66.7) is 4.00299… V: beyond 4 V, though to the
    // nearest hundredth it reads 4.00, within it. It takes a decimal more.
    QTest::newRow("just beyond 4 V takes a decimal more")
        << QStringList{"150", "100", "66.7", "4"}
        << "(1000×66.7) ≒ 4.003 V\n    → e = 4.003 V は許容値 4 V を超過\n";
    // 3.991 V to the nearest hundredth is within 3.995 V as the value is.
    QTest::newRow("within a limit of more decimals, rounded")
        << QStringList{"150", "100", "66.9", "3.995"}
        << "(1000×66.9) ≒ 3.99 V\n    → e = 3.99 V は許容値 3.995 V 以内\n";
    // 17.8×100×150/(1000×66.8) is 3.997… V: 4.00 to the hundredth, beyond 3.998 V.
    QTest::newRow("within a limit of more decimals, a decimal more")
        << QStringList{"150", "100", "66.8", "3.998"}
        << "(1000×66.8) ≒ 3.997 V\n    → e = 3.997 V は許容値 3.998 V 以内\n";
    QTest::newRow("just within 4 V, rounded")
        << QStringList{"150", "100", "66.76", "4"}
        << "(1000×66.76) ≒ 4.00 V\n    → e = 4.00 V は許容値 4 V 以内\n";
    // clang-format on
}

void VoltageDropBlockTest::allowedVerdictAgreesWithItsFigure()
{
    // The drop is judged on its exact value; its figure is never written on
    // the far side of the allowed drop beside it.
    QFETCH(QStringList, inputs);
    QFETCH(QString, line);
    WindowDriver ui;
    ui.openPage(1);
    ui.run({"Option1", "Text13=" + inputs[0], "Text14=" + inputs[1], "Text15=" + inputs[2], "Text18=" + inputs[3]});
    const QString sheet = QString::fromStdString(ui.window().pageSheet(1).text());
    QVERIFY2(sheet.contains(line), qPrintable(sheet));
}

void VoltageDropBlockTest::tooltipsWorkOutTheFiguresShown_data()
{
    // A result's tooltip opens with the value the field shows, whole; under
    // its fixed rule it works out that value, in the sheet's own lines with
    // the exact figures; a value the inputs no longer give (a reset 0, a
    // length typed since the press) or "---" gets no figures.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");   // the tooltip's first line
    QTest::addColumn<QString>("figures"); // empty: the rule alone

    const QString startDrop = QStringLiteral(
        "電圧降下 e = K×L×I/(1000×A) = 17.8×100×150/(1000×60) = 4.45 V\n"
        "  → e = 4.45 V は許容値 4 V を超過\n"
        "電圧降下率 = e×100/V = 4.45×100/100 = 4.45 %\n"
        "  → 基準電圧 V = 100 V（1φ3W の K 17.8 は外線と中性線の間の電圧降下）\n"
        "  → 内線規程 1310-1: L = 100 m は「120 m 以下」の行（供給点からの合計）\n"
        "  → 4.45 % — 120 m 以下の目安 5 %（構内変圧器）以内、4 %（低圧受電）超過（目安との照合のみ）\n"
        "4 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×60×4/(17.8×150) = 89.8876404494382 m");
    // The guideline passes 5.236 V on 200 V; the allowed drop typed on the page does not.
    const QString overAllowed = QStringLiteral(
        "電圧降下 e = K×L×I/(1000×A) = 30.8×85×120/(1000×60) = 5.236 V\n"
        "  → e = 5.236 V は許容値 4 V を超過\n"
        "電圧降下率 = e×100/V = 5.236×100/200 = 2.618 %\n"
        "  → 基準電圧 V = 200 V（3φ3W の線間）\n"
        "  → 内線規程 1310-1: L = 85 m は「120 m 以下」の行（供給点からの合計）\n"
        "  → 2.618 % — 120 m 以下の目安 5 %（構内変圧器）、4 %（低圧受電）とも以内（目安との照合のみ）\n"
        "4 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×60×4/(30.8×120) = 64.9350649350649 m");
    QString withinAllowed = overAllowed;
    withinAllowed.replace(QStringLiteral("許容値 4 V を超過"), QStringLiteral("許容値 5.236 V 以内"))
        .replace(QStringLiteral("4 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×60×4/(30.8×120) = 64.9350649350649 m"),
                 QStringLiteral("5.236 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×60×5.236/(30.8×120) = 85 m"));
    const QStringList over{"Option2", "Text13=120", "Text14=85", "Command2"};
    // clang-format off
    QTest::newRow("drop pressed at the start texts") << QStringList{"Command2"} << "Text16" << "電圧降下 e = 4.45 V" << startDrop;
    QTest::newRow("drop pressed again after a reset")
        << QStringList{"Command2", "Text13=100", "Text13=150", "Command2"} << "Text16" << "電圧降下 e = 4.45 V" << startDrop;
    QTest::newRow("drop beyond the allowed drop, within the guideline")
        << over << "Text16" << "電圧降下 e = 5.236 V" << overAllowed;
    QTest::newRow("drop equal to the allowed drop: within it")
        << QStringList{"Text18=5.236"} + over << "Text16" << "電圧降下 e = 5.236 V" << withinAllowed;
    QTest::newRow("required size pressed at the start texts")
        << QStringList{"Command2"} << "Text17" << "線ｻｲｽﾞ A = 66.75 sq"
        << QStringLiteral("線ｻｲｽﾞ A = K×L×I/(1000×e) = 17.8×100×150/(1000×4) = 66.75 sq\n"
                          "  → 標準サイズでは 100 sq\n"
                          "  → 簡略計算式による");
    QTest::newRow("3φ3W against 200 V")
        << QStringList{"Option2", "Command2"} << "Text16" << "電圧降下 e = 7.7 V"
        << QStringLiteral(
               "電圧降下 e = K×L×I/(1000×A) = 30.8×100×150/(1000×60) = 7.7 V\n"
               "  → e = 7.7 V は許容値 4 V を超過\n"
               "電圧降下率 = e×100/V = 7.7×100/200 = 3.85 %\n"
               "  → 基準電圧 V = 200 V（3φ3W の線間）\n"
               "  → 内線規程 1310-1: L = 100 m は「120 m 以下」の行（供給点からの合計）\n"
               "  → 3.85 % — 120 m 以下の目安 5 %（構内変圧器）、4 %（低圧受電）とも以内（目安との照合のみ）\n"
               "4 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×60×4/(30.8×150) = 51.9480519480519 m");
    QTest::newRow("zero current: a drop of 0 and no longest run")
        << QStringList{"Text13=0", "Command2"} << "Text16" << "電圧降下 e = 0 V"
        << QStringLiteral(
               "電圧降下 e = K×L×I/(1000×A) = 17.8×100×0/(1000×60) = 0 V\n"
               "  → e = 0 V は許容値 4 V 以内\n"
               "電圧降下率 = e×100/V = 0×100/100 = 0 %\n"
               "  → 基準電圧 V = 100 V（1φ3W の K 17.8 は外線と中性線の間の電圧降下）\n"
               "  → 内線規程 1310-1: L = 100 m は「120 m 以下」の行（供給点からの合計）\n"
               "  → 0 % — 120 m 以下の目安 5 %（構内変圧器）、4 %（低圧受電）とも以内（目安との照合のみ）\n"
               "4 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×60×4/(17.8×0) = --- m\n"
               "  → 分母 K×I が 0 のため、値はありません");
    QTest::newRow("start texts, not pressed") << QStringList{} << "Text16" << "電圧降下 e = 0 V" << "";
    QTest::newRow("drop reset by a new current") << QStringList{"Command2", "Text13=100"} << "Text16" << "電圧降下 e = 0 V" << "";
    QTest::newRow("required size reset by a new current") << QStringList{"Command2", "Text13=100"} << "Text17" << "線ｻｲｽﾞ A = 0 sq" << "";
    QTest::newRow("length typed since the press") << QStringList{"Command2", "Text14=50"} << "Text16" << "電圧降下 e = 4.45 V" << "";
    QTest::newRow("system checked since the press") << QStringList{"Command2", "Option3"} << "Text16" << "電圧降下 e = 4.45 V" << "";
    QTest::newRow("zero size: no drop") << QStringList{"Text15=0", "Command2"} << "Text16" << "電圧降下 e = --- V" << "";
    QTest::newRow("empty allowed drop: no size") << QStringList{"Text18=", "Command2"} << "Text17" << "線ｻｲｽﾞ A = --- sq" << "";
    // clang-format on
}

void VoltageDropBlockTest::tooltipsWorkOutTheFiguresShown()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, figures);
    WindowDriver ui;
    ui.openPage(1);
    ui.run(actions);
    QWidget* widget = ui.find(field);
    const QString rule = widget->toolTip();
    QVERIFY(!rule.isEmpty());
    const QString tip = shownTip(widget);
    QCOMPARE(tip, value + "\n" + (figures.isEmpty() ? rule : rule + "\n\n" + figures));
    // Resting on it changed nothing the page shows, nor the rule screen readers read.
    QCOMPARE(widget->toolTip(), rule);
}

QTEST_MAIN(VoltageDropBlockTest)
#include "voltage_drop_block_test.moc"
