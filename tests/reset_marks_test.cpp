// SPDX-License-Identifier: GPL-3.0-or-later
// A reset rule that clears an input the user filled in says so on that
// input, through real typing: the amber line a text read in part gets, and a
// tooltip naming the field whose change cleared it, until the input is typed
// in again. An input that held 0 already, a result, and an input the rule
// leaves alone are not marked; nothing moves.
#include "support/report_list.h"
#include "support/window_driver.h"

#include "shell/field_edit.h"
#include "shell/report_window.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTreeView>

using namespace ohm;
using ohm::test::WindowDriver;

namespace {

// Whether any pixel of the field as drawn is the amber of its marks.
bool showsAmber(QWidget* field)
{
    const QImage image = field->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(0xE0, 0x8A, 0x00))
                return true;
    return false;
}

// The tooltip the field shows when the pointer rests on it, as plain text.
QString shownTip(QWidget* field)
{
    QHelpEvent hover(QEvent::ToolTip, field->rect().center(), field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &hover);
    return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
}

} // namespace

class ResetMarksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WindowDriver::prepare(); }
    void clearedInputsSaySo_data();
    void clearedInputsSaySo();
    void revisingPutsTheInputsBackUnmarked();
};

void ResetMarksTest::clearedInputsSaySo_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("filled");   // typed first
    QTest::addColumn<QString>("retyped");      // the field whose rule clears, "Text1=7.2"
    QTest::addColumn<QStringList>("marked");   // inputs it clears that held a number
    QTest::addColumn<QStringList>("unmarked"); // fields it leaves unmarked: held 0, results, untouched
    QTest::addColumn<QString>("notice");
    // clang-format off
    QTest::newRow("lighting: LAMP本数 cleared by 間口 X")
        << 0 << QStringList{"Text10=9"} << "Text1=7.2" << QStringList{"Text10"}
        << QStringList{"Text4", "Text5", "Text11", "Text12", "Text2", "Text7"}
        << "間口 X を変えたので 0 に戻しました";
    QTest::newRow("lighting: LAMP本数 at 0 already is no loss")
        << 0 << QStringList{} << "Text1=7.2" << QStringList{} << QStringList{"Text10"} << "";
    QTest::newRow("transformer: rows 2 and 3 cleared by row 1's 戸数")
        << 3 << QStringList{"Text31=1.5", "Text32=4", "Text35=2"} << "Text29=8"
        << QStringList{"Text31", "Text32", "Text35"} << QStringList{"Text34", "Text37", "Text30", "Text41"}
        << "戸数（1行目） を変えたので 0 に戻しました";
    QTest::newRow("feeder: 戸数 (its start 6) cleared by 戸当容量")
        << 3 << QStringList{} << "Text24=7" << QStringList{"Text25"} << QStringList{"Text26", "Text29"}
        << "戸当容量 を変えたので 0 に戻しました";
    // clang-format on
}

void ResetMarksTest::clearedInputsSaySo()
{
    QFETCH(int, page);
    QFETCH(QStringList, filled);
    QFETCH(QString, retyped);
    QFETCH(QStringList, marked);
    QFETCH(QStringList, unmarked);
    QFETCH(QString, notice);
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    ui.openPage(page);
    ui.run(filled);
    std::map<QString, QRect> before;
    for (const QString& name : marked + unmarked)
        before[name] = ui.find(name)->geometry();
    for (const QString& name : marked + unmarked)
        QVERIFY2(!showsAmber(ui.find(name)), qPrintable(name));

    ui.run({retyped});
    for (const QString& name : marked) {
        auto* field = ui.find<FieldEdit>(name);
        QCOMPARE(field->text(), QStringLiteral("0")); // the rule itself is as it was
        QVERIFY2(showsAmber(field), qPrintable(name));
        QCOMPARE(shownTip(field), notice);
        QCOMPARE(field->geometry(), before[name]);
    }
    for (const QString& name : unmarked) {
        QVERIFY2(!showsAmber(ui.find(name)), qPrintable(name));
        QCOMPARE(ui.find(name)->toolTip().contains(QStringLiteral("戻しました")), false);
    }

    // Typed in again, the first marked input loses its mark; the others keep theirs.
    if (marked.isEmpty())
        return;
    ui.type(marked.front(), QStringLiteral("3"));
    QVERIFY(!showsAmber(ui.find(marked.front())));
    QCOMPARE(ui.find(marked.front())->toolTip(), QString());
    for (qsizetype i = 1; i < marked.size(); ++i)
        QVERIFY2(showsAmber(ui.find(marked[i])), qPrintable(marked[i]));
    // And cleared again by the same change, it is marked again.
    ui.run({retyped.section(u'=', 0, 0) + QStringLiteral("=9")});
    QVERIFY(showsAmber(ui.find(marked.front())));
}

void ResetMarksTest::revisingPutsTheInputsBackUnmarked()
{
    // An entry pressed with LAMP本数 at 0; then 9 typed and cleared by 間口 X,
    // which marks it. Revising the entry puts its inputs back, 0 in LAMP本数
    // included: that 0 is the entry's own, and no mark of before stays.
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    ui.run({QStringLiteral("Text1=8"), QStringLiteral("Command1"), QStringLiteral("Text10=9"),
            QStringLiteral("Text1=7.2")});
    auto* lamps = ui.find<FieldEdit>(QStringLiteral("Text10"));
    QVERIFY(showsAmber(lamps));
    ReportWindow* report = ui.openReport();
    QVERIFY(report);
    ohm::test::activate(report);
    const ohm::test::ReportList list(report);
    QCOMPARE(list.count(), 1);
    list.entry(0).scrollTo();
    QTest::mouseClick(list.view()->viewport(), Qt::LeftButton, {}, list.entry(0).rect().center());
    QTest::keyClick(list.view(), Qt::Key_Return);
    QTRY_COMPARE(ui.text(QStringLiteral("Text1")), QStringLiteral("8"));
    QCOMPARE(lamps->text(), QStringLiteral("0"));
    QVERIFY(!showsAmber(lamps));
    QCOMPARE(lamps->toolTip(), QString());
}

QTEST_MAIN(ResetMarksTest)
#include "reset_marks_test.moc"
