// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears: every field and radio button is named by its
// caption, each caption is its field's buddy, and every result explains its rule.
#include "support/window_driver.h"

#include "blocks/pages.h"

#include <QAccessible>
#include <QLabel>

using namespace ohm;
using ohm::test::WindowDriver;

// Checks the window's accessible names and tooltips by walking two data tables. One table pairs a
// control with its caption label and spoken name, the other pairs a result field with text its
// tooltip must contain. A separate sweep over the whole window catches fields the first table
// misses. Each test function builds its own WindowDriver, so no row depends on what another left
// behind.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the preparation is done before any window
    // is built.
    void initTestCase() { WindowDriver::prepare(); }

    // Qt Test pairs a slot with its _data slot by name: the _data slot fills the rows, then the
    // test runs once per row. Renaming one without the other breaks the pair.
    void namedByCaption_data();
    void namedByCaption();
    void everyFieldAndRadioIsNamed();
    void resultsExplainTheirRule_data();
    void resultsExplainTheirRule();
};

void AccessibilityTest::namedByCaption_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    // This column is never fetched by QFETCH; QTEST looks it up by this string, so the two must
    // stay spelled alike.
    QTest::addColumn<QString>("name");
    const QList<std::tuple<const char*, const char*, const char*>> rows{
        {"Text1", "Label3", "間口 X="},
        {"Text2", "Label4", "奥行 Y="},
        {"Text3", "Label5", "器具高 h="},
        {"Text4", "Label6", "面積 A="},
        {"Text5", "Label7", "部屋指数"},
        {"Text6", "Label9", "設計照度E="},
        {"Text7", "Label10", "LAMP光束"},
        {"Text8", "Label11", "照明率 U="},
        {"Text9", "Label12", "保守率 M="},
        {"Text10", "Label13", "LAMP本数"},
        {"Text11", "Label14", "平均照度E="},
        {"Text12", "Label15", "所要LAMP数"},
        {"Option1", "Label16", "1φ3W"},
        {"Option2", "Label17", "3φ3W"},
        {"Option3", "Label18", "1φ2W"},
        {"Text13", "Label19", "電流 I="},
        {"Text14", "Label20", "電線長 L="},
        {"Text15", "Label21", "電線ｻｲｽﾞA="},
        {"Text18", "Label27", "許容電圧降下値"},
        {"Text16", "Label22", "電圧降下 e="},
        {"Text17", "Label26", "線ｻｲｽﾞ A="},
        {"Text19", "Label33", "電動機容量の総和"},
        {"Text20", "Label34", "最小電線ｻｲｽﾞ"},
        {"Text21", "Label35", "遮断機容量"},
        {"Option4", "Label40", "CV"},
        {"Option5", "Label41", "CVT"},
        {"Option6", "Label46", "IV"},
        {"Text22", "Label42", "ｻｲｽﾞ"},
        {"Text23", "Label44", "許容電流"},
        {"Text24", "Label47", "戸当容量"},
        {"Text25", "Label49", "戸数"},
        {"Text26", "Label51", "総容量"},
        {"Text27", "Label53", "ﾒｲﾝSW"},
        {"Text28", "Label55", "幹線ｻｲｽﾞ"},
        {"Text29", "Label61", "ｘ　戸数"},
        {"Text30", "Label62", "容量"},
        {"Text31", "Label64", "3KVA超過容量"},
        {"Text32", "Label65", "ｘ　戸数"},
        {"Text33", "Label67", "容量"},
        {"Text34", "Label69", "3KVA超過容量"},
        {"Text35", "Label70", "ｘ　戸数"},
        {"Text36", "Label72", "容量"},
        {"Text37", "Label74", "3KVA超過容量"},
        {"Text38", "Label75", "ｘ　戸数"},
        {"Text39", "Label77", "容量"},
        {"Text40", "Label79", "総容量"},
        {"Text41", "Label80", "Tr容量"},
    };
    // The control's object name serves as the row tag because it is unique, while captions such as
    // "容量" occur several times. Names compare exactly, so half-width and full-width forms in the
    // table matter.
    for (const auto& [control, caption, name] : rows)
        QTest::newRow(control) << QString::fromUtf8(control) << QString::fromUtf8(caption) << QString::fromUtf8(name);
}

void AccessibilityTest::namedByCaption()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    WindowDriver ui;
    QWidget* widget = ui.find(control);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // The query may return null, and a failed QVERIFY leaves the function before the pointer is
    // used.
    QVERIFY(accessible);
    QTEST(accessible->text(QAccessible::Name), "name");
    // The name alone would not prove the link between label and field, so the buddy pointer is
    // compared with the very widget found above.
    QCOMPARE(ui.find<QLabel>(caption)->buddy(), widget);
}

void AccessibilityTest::everyFieldAndRadioIsNamed()
{
    WindowDriver ui;
    int named = 0;
    // The search is recursive, so controls on pages not currently shown are counted as well.
    for (QWidget* w : ui.window().findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QRadioButton*>(w)) {
            // accessibleName() is the text set on the widget itself; a name Qt could derive from a
            // buddy label does not satisfy this check.
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            ++named;
        }
    // Text1 to Text41 plus Option1 to Option6 make 47, the same as the rows of
    // namedByCaption_data. A new field or radio button needs this count raised and a row added
    // there.
    QCOMPARE(named, 41 + 6);
}

void AccessibilityTest::resultsExplainTheirRule_data()
{
    // One line each tooltip must hold: the formula in the page's symbols, or a step of its table.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("holds");
    // clang-format off
    QTest::newRow("area") << "Text4" << "面積 A = X × Y";
    QTest::newRow("room index") << "Text5" << "部屋指数 K = (X × Y) / (h × (X + Y))";
    QTest::newRow("average illuminance") << "Text11" << "平均照度 E = (F × N × U × M) / (X × Y)";
    QTest::newRow("required lamps") << "Text12" << "所要LAMP数 N = (E × X × Y) / (F × U × M)";
    QTest::newRow("voltage drop") << "Text16" << "電圧降下 e = K × L × I / (1000 × A)";
    QTest::newRow("drop against the nominal voltage") << "Text16"
                                                      << "V: 1φ3W 100 V（外線と中性線の間）, 3φ3W 200 V（線間）";
    QTest::newRow("1310-1 guideline") << "Text16" << "120 m 以下 5 % / 4 %、200 m 以下 6 % / 5 %、200 m 超 7 % / 6 %";
    QTest::newRow("longest run") << "Text16" << "最長こう長 L = 1000 × A × e / (K × I)";
    QTest::newRow("K per system") << "Text17" << "K: 1φ3W 17.8, 3φ3W 30.8, 1φ2W 35.6";
    QTest::newRow("motor step") << "Text20" << "P ≦ 15.7 KW → 22 sq, 125 A";
    QTest::newRow("solid wire in mm") << "Text20" << "P ≦ 3 KW → 1.6 mm, 30 A";
    QTest::newRow("motor beyond") << "Text21" << "63.7 KW を超えると 0";
    QTest::newRow("cable row") << "Text23" << "60 sq: 105  185  152";
    // The text spans two tooltip lines, so the line break and the double spaces must match
    // exactly.
    QTest::newRow("feeder total") << "Text26" << "総容量 = p × n × f  (KVA)\np: 戸当容量  n: 戸数";
    QTest::newRow("feeder factors") << "Text26" << "24〜25戸 0.51";
    QTest::newRow("feeder counts off the table") << "Text26" << "それ以外の戸数（0、31以上、端数、負）は 0";
    QTest::newRow("feeder current") << "Text28" << "電流 I = 総容量 / 0.2 (A)";
    // For example, 42 KVA gives 42 / 0.2 = 210 A, which is below 225 and takes this step.
    QTest::newRow("feeder step") << "Text27" << "I < 225 → ﾒｲﾝSW 225 A, 幹線 100 sq";
    QTest::newRow("base row") << "Text30" << "容量 = N × 3 × f1  (KVA)\nN: 戸数  3: 1戸当り 3KVA";
    QTest::newRow("f1 groups") << "Text30" << "11〜20戸 0.67";
    QTest::newRow("excess row") << "Text36" << "容量 = d3 × c3 × f2  (KVA)\nd3: 戸数  c3: 3KVA超過容量";
    QTest::newRow("f2 other counts") << "Text39" << "それ以外（51以上、端数、負）は 0.35";
    QTest::newRow("total") << "Text40" << "総容量 = r1 + r2 + r3 + r4  (KVA)\nr1〜r4: 1行目〜4行目の容量";
    QTest::newRow("sizes") << "Text41" << "10, 20, 30, 50, 75, 100, 150, 200, 300";
    // clang-format on
}

void AccessibilityTest::resultsExplainTheirRule()
{
    QFETCH(QString, field);
    QFETCH(QString, holds);
    WindowDriver ui;
    // Nothing is typed or pressed first, so the rule must already be in the tooltip when the
    // window opens.
    const QString tip = ui.find(field)->toolTip();
    // A substring match lets several rows test one field, as Text16 does; on failure the whole
    // tooltip is printed.
    QVERIFY2(tip.contains(holds), qPrintable(tip));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
