// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation sheet through real input events: Ctrl+Shift+C and the
// context-menu entry copy the current page's working, computed afresh from
// the fields, as text and as an HTML table, and change no field. An input not
// wholly read is said so under it, as its field's tooltip says it.
#include "blocks/pages.h"
#include "support/report_list.h"
#include "support/window_driver.h"

#include "shell/report_window.h"
#include "shell/field_edit.h"

#include <QClipboard>
#include <QHelpEvent>
#include <QToolTip>
#include <QMenu>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QXmlStreamReader>

using ohm::test::chooseFromContextMenu;
using ohm::test::WindowDriver;

namespace {

QStringList allFieldTexts(WindowDriver& ui)
{
    QStringList texts;
    for (int i = 1; i <= 41; ++i)
        texts << ui.text(QStringLiteral("Text%1").arg(i));
    return texts;
}

void copyWithShortcut(WindowDriver& ui)
{
    QGuiApplication::clipboard()->clear();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &ui.window(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
}

// The text of every <td> and <th>, in order; fails the test on malformed HTML.
QStringList cells(const QString& html, bool* ok)
{
    QStringList out;
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement
            && (xml.name() == QLatin1String("td") || xml.name() == QLatin1String("th")))
            out << xml.readElementText();
    }
    *ok = !xml.hasError();
    return out;
}

} // namespace

class SheetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepare(); }
    void init() { QGuiApplication::clipboard()->clear(); }

    void sheetText_data();
    void sheetText();
    void htmlHoldsTheSameFigures();
    void copyingChangesNoField();
    void contextMenuEntryCopies();
    void partReadInputIsMarkedEverywhere();
};

void SheetTest::sheetText_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("actions"); // field=text, or a control to click
    QTest::addColumn<QString>("expected");

    QTest::newRow("voltage drop at start, next standard size")
        << 1 << QStringList{}
        << QStringLiteral(
               "【電圧降下】\n"
               "  配電方式 = 1φ3W（K = 17.8）\n"
               "  電流 I = 150 A\n"
               "  電線長 L = 100 m\n"
               "  電線ｻｲｽﾞA = 60 sq\n"
               "  許容電圧降下値 = 4 V\n"
               "  電圧降下 e = K×L×I/(1000×A) = 17.8×100×150/(1000×60) = 4.45 V\n"
               "    → e = 4.45 V は許容値 4 V を超過\n"
               "  電圧降下率 = e×100/V = 4.45×100/100 = 4.45 %\n"
               "    → 基準電圧 V = 100 V（1φ3W の K 17.8 は外線と中性線の間の電圧降下）\n"
               "    → 内線規程 1310-1: L = 100 m は「120 m 以下」の行（供給点からの合計）\n"
               "    → 4.45 % — 120 m 以下の目安 5 %（構内変圧器）以内、4 %（低圧受電）超過（目安との照合のみ）\n"
               "  4 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×60×4/(17.8×150) ≒ 89.8 m\n"
               "  線ｻｲｽﾞ A = K×L×I/(1000×e) = 17.8×100×150/(1000×4) = 66.75 sq\n"
               "    → 標準サイズでは 100 sq\n"
               "    → 簡略計算式による\n");
    QTest::newRow("voltage drop: zero cross-section, beyond the largest size")
        << 1 << QStringList{"Option3", "Text13=400", "Text15=0", "Text18=1"}
        << QStringLiteral("【電圧降下】\n"
                          "  配電方式 = 1φ2W（K = 35.6）\n"
                          "  電流 I = 400 A\n"
                          "  電線長 L = 100 m\n"
                          "  電線ｻｲｽﾞA = 0 sq\n"
                          "  許容電圧降下値 = 1 V\n"
                          "  電圧降下 e = K×L×I/(1000×A) = 35.6×100×400/(1000×0) = --- V\n"
                          "    → 分母 1000×A が 0 のため、値はありません\n"
                          "  電圧降下率 = e×100/V = ---×100/100 = --- %\n"
                          "  電圧降下率（200 V の回路） = e×100/V = ---×100/200 = --- %\n"
                          "    → 基準電圧 V = 100 V（1φ2W）、200 V の2線式回路では V = 200 V\n"
                          "    → 内線規程 1310-1: L = 100 m は「120 m 以下」の行（供給点からの合計）\n"
                          "    → 電圧降下に値がないため、目安と比べられません\n"
                          "  1 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×0×1/(35.6×400) = 0.0 m\n"
                          "  線ｻｲｽﾞ A = K×L×I/(1000×e) = 35.6×100×400/(1000×1) = 1424.00 sq\n"
                          "    → 標準サイズの最大 325 sq を超えます\n"
                          "    → 簡略計算式による\n");
    QTest::newRow("lighting: lamps rounded up, zero height")
        << 0 << QStringList{"Text1=6", "Text2=4", "Text3=", "Text10=12"}
        << QStringLiteral("【照度計算】\n"
                          "\n"
                          "部屋指数\n"
                          "  間口 X = 6 m\n"
                          "  奥行 Y = 4 m\n"
                          "  器具高 h = 0 m\n"
                          "  面積 A = X×Y = 6×4 = 24.00 m²\n"
                          "  部屋指数 = (X×Y)/(h×(X+Y)) = (6×4)/(0×(6+4)) = ---\n"
                          "    → 分母 h×(X+Y) が 0 のため、値はありません\n"
                          "\n"
                          "照度の計算\n"
                          "  設計照度E = 500 lx\n"
                          "  LAMP光束 = 3000 lm\n"
                          "  照明率 U = 0.4\n"
                          "  保守率 M = 0.7\n"
                          "  LAMP本数 = 12 本\n"
                          "  平均照度E = (F×N×U×M)/(X×Y) = (3000×12×0.4×0.7)/(6×4) = 420 lx\n"
                          "  所要LAMP数 = (E×X×Y)/(F×U×M) = (500×6×4)/(3000×0.4×0.7) ≒ 14.29 本\n"
                          "    → 器具は 15 本（端数を切り上げ）\n");
    QTest::newRow("lighting: overflow")
        << 0 << QStringList{"Text1=1e308", "Text2=1e308"}
        << QStringLiteral("【照度計算】\n"
                          "\n"
                          "部屋指数\n"
                          "  間口 X = 1E+308 m\n"
                          "  奥行 Y = 1E+308 m\n"
                          "  器具高 h = 2.7 m\n"
                          "  面積 A = X×Y = 1E+308×1E+308 = --- m²\n"
                          "    → 値が大きすぎて数として表せない（桁あふれ）ため、値はありません\n"
                          "  部屋指数 = (X×Y)/(h×(X+Y)) = (1E+308×1E+308)/(2.7×(1E+308+1E+308)) = ---\n"
                          "    → 値が大きすぎて数として表せない（桁あふれ）ため、値はありません\n"
                          "\n"
                          "照度の計算\n"
                          "  設計照度E = 500 lx\n"
                          "  LAMP光束 = 3000 lm\n"
                          "  照明率 U = 0.4\n"
                          "  保守率 M = 0.7\n"
                          "  LAMP本数 = 0 本\n"
                          "  平均照度E = (F×N×U×M)/(X×Y) = (3000×0×0.4×0.7)/(1E+308×1E+308) = 0 lx\n"
                          "  所要LAMP数 = (E×X×Y)/(F×U×M) = (500×1E+308×1E+308)/(3000×0.4×0.7) = --- 本\n"
                          "    → 値が大きすぎて数として表せない（桁あふれ）ため、値はありません\n");
    QTest::newRow("motor mains beyond the table, no cable type")
        << 2 << QStringList{"Text19=70"}
        << QStringLiteral("【動力・電線】\n"
                          "\n"
                          "3φ3W 200V\n"
                          "  電動機容量の総和 = 70 KW\n"
                          "    → 電動機容量の総和 70 KW は表にないため、以下は設計値ではありません\n"
                          "  最小電線ｻｲｽﾞ = 0 sq（63.7 KW を超え、表の範囲外のため 0）\n"
                          "  遮断機容量 = 0 A（63.7 KW を超え、表の範囲外のため 0）\n"
                          "\n"
                          "ケーブル\n"
                          "  ｻｲｽﾞ = 60 sq\n"
                          "    → ケーブルの種類が選ばれていないため、許容電流は表示されません\n");
    QTest::newRow("cable size in and out of the table")
        << 2 << QStringList{"Option5", "Text22=061"}
        << QStringLiteral("【動力・電線】\n"
                          "\n"
                          "3φ3W 200V\n"
                          "  電動機容量の総和 = 15.7 KW\n"
                          "  最小電線ｻｲｽﾞ = 22 sq（15.7 KW 以下 → 22 sq, 125 A）\n"
                          "  遮断機容量 = 125 A（15.7 KW 以下 → 22 sq, 125 A）\n"
                          "\n"
                          "ケーブル\n"
                          "  種類 = CVT\n"
                          "  ｻｲｽﾞ = 61 sq\n"
                          "    → ｻｲｽﾞ 61 sq は表にないため、以下は設計値ではありません\n"
                          "  許容電流 = 0 A（ｻｲｽﾞ 61 sq は表にないため 0）\n");
    QTest::newRow("apartments: current and total beyond the tables")
        << 3 << QStringList{"Text24=6", "Text25=30", "Text29=100", "Text37=50", "Text38=10"}
        << QStringLiteral("【集合住宅】\n"
                          "\n"
                          "集合住宅幹線計算\n"
                          "  戸当容量 = 6 KVA\n"
                          "  戸数 = 30 戸\n"
                          "  需要率 f = 0.49（戸数 30 → 0.49）\n"
                          "  総容量 = p×n×f = 6×30×0.49 = 88.2 KVA\n"
                          "  電流 I = 総容量/0.2 = 88.2/0.2 = 441.0 A\n"
                          "    → 電流 I 441.0 A は表にないため、以下は設計値ではありません\n"
                          "  ﾒｲﾝSW = 0 A（I が 400 A 以上で表の範囲外のため 0）\n"
                          "  幹線ｻｲｽﾞ = 0 sq（I が 400 A 以上で表の範囲外のため 0）\n"
                          "\n"
                          "集合住宅Tr容量\n"
                          "  戸数 N = 100 戸\n"
                          "  3KVA超過容量（2行目） = 0 KVA\n"
                          "  戸数（2行目） = 0 戸\n"
                          "  3KVA超過容量（3行目） = 0 KVA\n"
                          "  戸数（3行目） = 0 戸\n"
                          "  3KVA超過容量（4行目） = 50 KVA\n"
                          "  戸数（4行目） = 10 戸\n"
                          "  需要率 f1, f2 = 0.55, 0.35（戸数 100 は 0〜50戸の表にないため）\n"
                          "  容量（1行目） = N×3×f1 = 100×3×0.55 = 165.0 KVA\n"
                          "  容量（2行目） = d2×c2×f2 = 0×0×0.35 = 0.0 KVA\n"
                          "  容量（3行目） = d3×c3×f2 = 0×0×0.35 = 0.0 KVA\n"
                          "  容量（4行目） = d4×c4×f2 = 10×50×0.35 = 175.0 KVA\n"
                          "  総容量 = r1+r2+r3+r4 = 165.0+0.0+0.0+175.0 = 340.0 KVA\n"
                          "    → 総容量 340.0 KVA は表にないため、以下は設計値ではありません\n"
                          "  Tr容量 = 0 KVA（300 KVA を超え、表の範囲外のため 0）\n");
}

void SheetTest::sheetText()
{
    QFETCH(int, page);
    QFETCH(QStringList, actions);
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    ui.openPage(page);
    ui.run(actions);
    copyWithShortcut(ui);
    QTEST(QGuiApplication::clipboard()->text(), "expected");
}

void SheetTest::htmlHoldsTheSameFigures()
{
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    ui.openPage(3);
    ui.type("Text25", "10");
    copyWithShortcut(ui);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasHtml());
    bool ok = false;
    const QStringList html = cells(data->html(), &ok);
    QVERIFY2(ok, qPrintable(data->html()));
    // Under the column heads, row by row: caption, formula, substituted
    // formula, value (rounded as the sheet writes it), unit.
    QCOMPARE(html.mid(0, 5), (QStringList{"項目", "計算式", "数値の代入", "結果", "単位"}));
    const qsizetype total = html.indexOf(QStringLiteral("総容量"));
    QVERIFY(total >= 0);
    QCOMPARE(html.mid(total, 5), (QStringList{"総容量", "p×n×f", "6×10×0.7", "42.0", "KVA"}));
    const qsizetype mainSwitch = html.indexOf(QStringLiteral("ﾒｲﾝSW"));
    QCOMPARE(html.mid(mainSwitch, 5), (QStringList{"ﾒｲﾝSW", "表", "I < 225 A → 225 A, 100 sq", "225", "A"}));
    // The inputs, the factor, the current and the transformer's figures stand in cells of their own.
    for (const char* figure : {"6", "10", "0.7", "210.0", "17.1", "0.95, 0.64", "20", "【集合住宅】"})
        QVERIFY2(html.contains(QString::fromUtf8(figure)), figure);
    QVERIFY(data->text().contains(QStringLiteral("総容量 = p×n×f = 6×10×0.7 = 42.0 KVA")));
}

void SheetTest::copyingChangesNoField()
{
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    for (int page = 0; page < int(ohm::allPages().size()); ++page) {
        ui.openPage(page);
        const QStringList before = allFieldTexts(ui);
        copyWithShortcut(ui);
        QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
        QCOMPARE(allFieldTexts(ui), before);
    }
    // The results shown are not refreshed by copying: they change only on a press.
    ui.openPage(0);
    ui.type("Text2", "10");
    copyWithShortcut(ui);
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("面積 A = X×Y = 6.5×10 = 65")));
    QCOMPARE(ui.text("Text4"), QStringLiteral("0"));
}

void SheetTest::contextMenuEntryCopies()
{
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    ui.openPage(2);
    QLineEdit* field = ui.find<QLineEdit>("Text22");
    // The Menu key opens the field's context menu; walk up to the entry with the keyboard.
    QVERIFY(chooseFromContextMenu(field, QStringLiteral("計算書をコピー")));
    QTRY_VERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("【動力・電線】")));
}

namespace {

// Whether any pixel of the field as drawn is the amber of a text read only in part.
bool showsAmber(QWidget* field)
{
    const QImage image = field->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(0xE0, 0x8A, 0x00))
                return true;
    return false;
}

} // namespace

void SheetTest::partReadInputIsMarkedEverywhere()
{
    // 5,200 in LAMP光束 reads as 5: the field is underlined in amber, its
    // tooltip says how it was read, and the sheet and the report entry say the
    // same under that input.
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    auto* lamp = ui.find<ohm::FieldEdit>(QStringLiteral("Text7"));
    const QRect geometry = lamp->geometry();
    QVERIFY(!showsAmber(lamp));
    ui.type(QStringLiteral("Text7"), QStringLiteral("5,200"));
    const QString line = QStringLiteral("5,200 → 5 として計算しました（, 以降は読みません）");
    QHelpEvent hover(QEvent::ToolTip, lamp->rect().center(), lamp->mapToGlobal(lamp->rect().center()));
    QApplication::sendEvent(lamp, &hover);
    QTRY_COMPARE(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), line);
    QVERIFY(showsAmber(lamp));
    QCOMPARE(lamp->geometry(), geometry);
    QVERIFY(!showsAmber(ui.find(QStringLiteral("Text6"))));

    copyWithShortcut(ui);
    QVERIFY2(QGuiApplication::clipboard()->text().contains(QStringLiteral("  LAMP光束 = 5 lm\n    → ") + line + "\n"),
             qPrintable(QGuiApplication::clipboard()->text()));

    ui.click(QStringLiteral("Command1"));
    QTest::keyClick(lamp, Qt::Key_R, Qt::ControlModifier);
    ohm::ReportWindow* report = ui.window().reportWindow();
    QVERIFY(report);
    const ohm::test::ReportList list(report);
    QVERIFY(list.view() && list.count() == 1);
    const ohm::test::ListRow entry = list.entry(0);
    int input = -1;
    for (int row = 0; row < entry.childCount(); ++row)
        if (entry.child(row).text(0) == QStringLiteral("LAMP光束"))
            input = row;
    QVERIFY(input >= 0 && input + 1 < entry.childCount());
    QCOMPARE(entry.child(input).text(3), QStringLiteral("5"));
    QCOMPARE(entry.child(input + 1).text(0), QStringLiteral("→ ") + line);

    // The whole number again: no mark, no line.
    ui.type(QStringLiteral("Text7"), QStringLiteral("5200"));
    QCOMPARE(lamp->toolTip(), QString());
    QVERIFY(!showsAmber(lamp));

    // The unit the page prints beside the field may follow the number; another may not.
    ui.openPage(2);
    auto* size = ui.find<ohm::FieldEdit>(QStringLiteral("Text22"));
    ui.type(QStringLiteral("Text22"), QStringLiteral("8 sq"));
    QCOMPARE(size->toolTip(), QString());
    ui.type(QStringLiteral("Text22"), QStringLiteral("8 A"));
    QCOMPARE(QTextDocumentFragment::fromHtml(size->toolTip()).toPlainText(),
             QStringLiteral("8 A → 8 として計算しました（A 以降は読みません）"));
    // What was typed shows as typed, never as markup.
    ui.type(QStringLiteral("Text22"), QStringLiteral("8<b>x</b>"));
    QCOMPARE(QTextDocumentFragment::fromHtml(size->toolTip()).toPlainText(),
             QStringLiteral("8<b>x</b> → 8 として計算しました（< 以降は読みません）"));
}

QTEST_MAIN(SheetTest)
#include "sheet_test.moc"
