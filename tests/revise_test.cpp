// SPDX-License-Identifier: GPL-3.0-or-later
// Revising a report entry through real input events: Enter on any row of an
// entry (the main key or the keypad's) or 計算機で開く in its menu brings the
// calculator to the front with the entry's page, inputs (radio choices
// included) and results, and adds nothing; the banner over the list names the
// entry and the button, and the entry's title is marked. The next press of
// that block's button replaces the entry in place (number, name, count kept;
// figures, inputs and time new), and so does every press after it, until Esc
// in the report or in the calculator, a press of another block, or the entry gone (removed, or the
// report cleared). An entry before it removed renumbers the banner and the
// right entry is still replaced; an entry that gains or loses rows keeps the
// list in step.
#include "support/dialogs.h"
#include "support/report_list.h"
#include "support/window_driver.h"

#include "blocks/block_layout.h"
#include "blocks/pages.h"
#include "report/report.h"
#include "report/report_model.h"
#include "shell/report_window.h"

#include <QTreeView>
#include <QWidget>
#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <map>

using namespace ohm;
using ohm::test::activate;
using ohm::test::ListRow;
using ohm::test::ReportList;
using ohm::test::WindowDriver;

namespace {

// The report undoes its edits once it has an undo stack.
template <typename R>
constexpr bool kUndoable = requires(R& report)
{
    report.undoStack();
};

const QString kRoomBanner = QStringLiteral("1. 照度計算 を修正中 — 計算 で置き換え（Esc で終了）");

// How the user asks to revise an entry.
enum class Way { ReturnOnTitle, KeypadEnterOnSheetRow, ContextMenu };

const Report& reportOf(WindowDriver& ui)
{
    const Report* report = ui.window().reportIfMade();
    if (!report)
        qFatal("no report");
    return *report;
}

// Every text field of the room illumination block, inputs and results.
std::map<QString, QString> roomFields(const WindowDriver& ui)
{
    std::map<QString, QString> texts;
    for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text9", "Text10",
                             "Text11", "Text12"})
        texts[QString::fromLatin1(name)] = ui.text(QString::fromLatin1(name));
    return texts;
}

// The figures column of an entry's rows in the list.
QStringList listFigures(const ReportList& list, int entry)
{
    QStringList figures;
    const ListRow title = list.entry(entry);
    for (int i = 0; i < title.childCount(); ++i)
        figures << title.child(i).text(3);
    return figures;
}

QLabel* banner(ReportWindow* report)
{
    return report->findChild<QLabel*>(QStringLiteral("ReportRevising"));
}

// Whether the list marks entry `entry` (from 0) on its title row.
bool isMarked(const ReportList& list, int entry)
{
    const QAbstractItemModel* model = list.view()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex at = model->index(row, 0);
        if (at.data(ReportModel::EntryRole).toInt() == entry && at.data(ReportModel::SheetRowRole).toInt() < 0)
            return at.data(ReportModel::MarkedRole).toBool();
    }
    return false;
}

void clickRow(const ReportList& list, const ListRow& row)
{
    row.scrollTo();
    QTest::mouseClick(list.view()->viewport(), Qt::LeftButton, {}, row.rect().center());
}

// Asks, the way given, to revise entry `entry` of the report's list.
void openEntry(ReportWindow* report, int entry, Way way = Way::ReturnOnTitle)
{
    activate(report);
    const ReportList list(report);
    QTreeView* view = list.view();
    switch (way) {
    case Way::ReturnOnTitle:
        clickRow(list, list.entry(entry));
        QTest::keyClick(view, Qt::Key_Return);
        break;
    case Way::KeypadEnterOnSheetRow:
        clickRow(list, list.entry(entry).child(1));
        QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Way::ContextMenu: {
        const ListRow row = list.entry(entry).child(0);
        row.scrollTo();
        bool seen = false;
        QTimer::singleShot(0, report, [&seen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* revise = menu->findChild<QAction*>(QStringLiteral("ReportReviseEntry"));
            seen = revise && revise->isEnabled();
            for (int i = 0; i < 10 && revise && menu->activeAction() != revise; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, seen ? Qt::Key_Return : Qt::Key_Escape);
        });
        const QPoint at = row.rect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &menuEvent);
        QTRY_VERIFY(seen);
        break;
    }
    }
}

} // namespace

class ReviseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        WindowDriver::prepare();
        QApplication::setQuitOnLastWindowClosed(false);
        test::answerDialogs();
    }
    void cleanup() { test::checkDialogsAnswered(); }

    void reviseReplacesTheEntryInPlace_data();
    void reviseReplacesTheEntryInPlace();
    void radioChoicesComeBack_data();
    void radioChoicesComeBack();
    void pressOfAnotherBlockEndsIt();
    void revisingFollowsTheEntryAndEndsWithIt();
    void hiddenCalculatorComesBack_data();
    void hiddenCalculatorComesBack();
    void entryGainsAndLosesRows();
    void undoBringsTheReplacedEntryBack();
    void calculatorShowsTheRevising_data();
    void calculatorShowsTheRevising();
};

void ReviseTest::reviseReplacesTheEntryInPlace_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("Return on the title") << Way::ReturnOnTitle;
    QTest::newRow("keypad Enter on a sheet row") << Way::KeypadEnterOnSheetRow;
    QTest::newRow("context menu") << Way::ContextMenu;
}

void ReviseTest::reviseReplacesTheEntryInPlace()
{
    QFETCH(Way, way);
    WindowDriver ui;
    // Text1's reset rule clears Text10, an input after it: the entry's 12
    // lamps come back only when Text1 is set first.
    ui.run({QStringLiteral("Text1=8"), QStringLiteral("Text10=12"), QStringLiteral("Text7=5,200"),
            QStringLiteral("Command1")});
    QCOMPARE(ui.text(QStringLiteral("Text10")), QStringLiteral("12"));
    const std::map<QString, QString> first = roomFields(ui);
    ui.run({QStringLiteral("Text1=10"), QStringLiteral("Text6=750"), QStringLiteral("Text7=3000"),
            QStringLiteral("Command1")});
    QCOMPARE(ui.text(QStringLiteral("Text10")), QStringLiteral("0"));
    QVERIFY(roomFields(ui) != first);
    const Report& report = reportOf(ui);
    QCOMPARE(report.entries().size(), std::size_t(2));
    const ReportEntry entry1 = report.entries()[0];
    const ReportEntry entry2 = report.entries()[1];

    ReportWindow* window = ui.openReport();
    QVERIFY(window);
    const ReportList list(window);
    QCOMPARE(list.count(), 2);
    const QStringList figures1 = listFigures(list, 0);
    const QStringList figures2 = listFigures(list, 1);
    QVERIFY(!banner(window)->isVisible());

    // The calculator shows the first entry's inputs as typed and its results;
    // the report is as it was.
    openEntry(window, 0, way);
    QTRY_VERIFY(ui.window().isActiveWindow());
    QCOMPARE(ui.window().pages()->currentPage(), 0);
    QCOMPARE(roomFields(ui), first);
    QCOMPARE(QApplication::focusWidget(), ui.find(QStringLiteral("Text1")));
    QCOMPARE(report.entries().size(), std::size_t(2));
    QCOMPARE(report.entries()[0].time, entry1.time);
    QVERIFY(banner(window)->isVisible());
    // Its title says that 5,200 was read as 5.
    QCOMPARE(banner(window)->text(),
             QStringLiteral("1. 照度計算（入力の読み替えあり） を修正中 — 計算 で置き換え（Esc で終了）"));
    QCOMPARE(list.entry(0).text(0).section(QStringLiteral("（"), 0, 0), QStringLiteral("1. 照度計算"));
    QVERIFY(isMarked(list, 0));
    QVERIFY(!isMarked(list, 1));

    // A press straight away reads exactly what the entry read: the same
    // inputs, the same figures, in the same place; like the same press again
    // after an entry, it changes nothing (not even the time) and is no step
    // to undo.
    const int steps = report.undoStack().count();
    QTest::qWait(20);
    ui.click(QStringLiteral("Command1"));
    QCOMPARE(report.entries().size(), std::size_t(2));
    QCOMPARE(report.entries()[0].serial, entry1.serial);
    QVERIFY(report.entries()[0].inputs == entry1.inputs);
    QVERIFY(report.entries()[0].rows(Figures::Exact) == entry1.rows(Figures::Exact));
    QCOMPARE(report.entries()[0].time, entry1.time);
    QCOMPARE(report.undoStack().count(), steps);

    // One input changed: entry 1 takes the new figures in place, entry 2 stays.
    const QDateTime before = report.entries()[0].time;
    QTest::qWait(20);
    ui.run({QStringLiteral("Text1=9"), QStringLiteral("Command1")});
    QCOMPARE(report.entries().size(), std::size_t(2));
    QCOMPARE(list.count(), 2);
    QCOMPARE(report.entries()[0].serial, entry1.serial);
    QVERIFY(report.entries()[0].time > before);
    const auto text1 = std::find_if(report.entries()[0].inputs.texts.begin(), report.entries()[0].inputs.texts.end(),
                                    [](const PressedInputs::Text& t) { return t.field == "Text1"; });
    QVERIFY(text1 != report.entries()[0].inputs.texts.end());
    QCOMPARE(text1->text, std::string("9"));
    QVERIFY(report.entries()[0].rows(Figures::Exact) != entry1.rows(Figures::Exact));
    QVERIFY(listFigures(list, 0) != figures1);
    QCOMPARE(report.entries()[1].serial, entry2.serial);
    QVERIFY(report.entries()[1].rows(Figures::Exact) == entry2.rows(Figures::Exact));
    QCOMPARE(listFigures(list, 1), figures2);
    QCOMPARE(list.entry(0).text(0).section(QStringLiteral("（"), 0, 0), QStringLiteral("1. 照度計算"));
    QCOMPARE(banner(window)->text(),
             QStringLiteral("1. 照度計算（入力の読み替えあり） を修正中 — 計算 で置き換え（Esc で終了）"));

    // Esc in the report ends it: the banner and the mark go, and a press appends.
    activate(window);
    QTest::keyClick(list.view(), Qt::Key_Escape);
    QVERIFY(!banner(window)->isVisible());
    QVERIFY(!isMarked(list, 0));
    const std::vector<SheetRow> revised = report.entries()[0].rows(Figures::Exact);
    ui.run({QStringLiteral("Text1=11"), QStringLiteral("Command1")});
    QCOMPARE(report.entries().size(), std::size_t(3));
    QVERIFY(report.entries()[0].rows(Figures::Exact) == revised);
}

void ReviseTest::radioChoicesComeBack_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("firstRadio");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<QString>("secondRadio");
    QTest::addColumn<QString>("secondText");
    QTest::newRow("voltage drop, wiring") << 1 << "Command2"
                                          << "計算"
                                          << "Text13"
                                          << "Option2"
                                          << "120"
                                          << "Option3"
                                          << "80";
    QTest::newRow("cable, type") << 2 << "Command4"
                                 << "表示"
                                 << "Text22"
                                 << "Option5"
                                 << "38"
                                 << "Option4"
                                 << "60";
}

void ReviseTest::radioChoicesComeBack()
{
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, field);
    QFETCH(QString, firstRadio);
    QFETCH(QString, firstText);
    QFETCH(QString, secondRadio);
    QFETCH(QString, secondText);
    WindowDriver ui;
    ui.openPage(page);
    ui.click(firstRadio);
    ui.run({field + QLatin1Char('=') + firstText, button});
    const QString firstResult = ui.text(field == QStringLiteral("Text13") ? QStringLiteral("Text16")
                                                                          : QStringLiteral("Text23"));
    ui.click(secondRadio);
    ui.run({field + QLatin1Char('=') + secondText, button});
    const Report& report = reportOf(ui);
    QCOMPARE(report.entries().size(), std::size_t(2));
    const ReportEntry first = report.entries()[0];

    ui.openPage(0); // the calculator is elsewhere when the entry opens
    ReportWindow* window = ui.openReport();
    QVERIFY(window);
    openEntry(window, 0);
    QTRY_VERIFY(ui.window().isActiveWindow());
    QCOMPARE(ui.window().pages()->currentPage(), page);
    QVERIFY(ui.find<QRadioButton>(firstRadio)->isChecked());
    QVERIFY(!ui.find<QRadioButton>(secondRadio)->isChecked());
    QCOMPARE(ui.text(field), firstText);
    QCOMPARE(ui.text(field == QStringLiteral("Text13") ? QStringLiteral("Text16") : QStringLiteral("Text23")),
             firstResult);
    QVERIFY2(banner(window)->text().endsWith(QStringLiteral(" を修正中 — %1 で置き換え（Esc で終了）").arg(caption)),
             qPrintable(banner(window)->text()));
    QVERIFY(banner(window)->text().startsWith(QStringLiteral("1. ")));

    // The press reads back exactly what the entry had read.
    ui.click(button);
    QCOMPARE(report.entries().size(), std::size_t(2));
    QCOMPARE(report.entries()[0].serial, first.serial);
    QVERIFY(report.entries()[0].inputs == first.inputs);
    QVERIFY(report.entries()[0].rows(Figures::Exact) == first.rows(Figures::Exact));
}

void ReviseTest::pressOfAnotherBlockEndsIt()
{
    // The motor mains and the cable share a page: revising the cable, a press
    // of the motor's 計算 ends it and is appended, and so is the cable's next.
    WindowDriver ui;
    ui.openPage(2);
    ui.run({QStringLiteral("Command3"), QStringLiteral("Option4"), QStringLiteral("Command4")});
    const Report& report = reportOf(ui);
    QCOMPARE(report.entries().size(), std::size_t(2));
    const ReportEntry cable = report.entries()[1];
    ReportWindow* window = ui.openReport();
    QVERIFY(window);
    openEntry(window, 1);
    QTRY_VERIFY(banner(window)->isVisible());
    QVERIFY2(banner(window)->text().startsWith(QStringLiteral("2. ケーブル許容電流 CV を修正中 — 表示 で")),
             qPrintable(banner(window)->text()));

    ui.run({QStringLiteral("Text19=20"), QStringLiteral("Command3")});
    QVERIFY(!banner(window)->isVisible());
    QCOMPARE(report.entries().size(), std::size_t(3));
    ui.run({QStringLiteral("Text22=38"), QStringLiteral("Command4")});
    QCOMPARE(report.entries().size(), std::size_t(4));
    QCOMPARE(report.entries()[1].serial, cable.serial);
    QVERIFY(report.entries()[1].rows(Figures::Exact) == cable.rows(Figures::Exact));
}

void ReviseTest::revisingFollowsTheEntryAndEndsWithIt()
{
    WindowDriver ui;
    for (const char* x : {"7", "8", "9"})
        ui.run({QStringLiteral("Text1=") + QLatin1String(x), QStringLiteral("Command1")});
    const Report& report = reportOf(ui);
    QCOMPARE(report.entries().size(), std::size_t(3));
    const std::uint64_t second = report.entries()[1].serial;
    ReportWindow* window = ui.openReport();
    QVERIFY(window);
    const ReportList list(window);
    openEntry(window, 1);
    QTRY_VERIFY(banner(window)->isVisible());
    QVERIFY(banner(window)->text().startsWith(QStringLiteral("2. ")));
    QCOMPARE(ui.text(QStringLiteral("Text1")), QStringLiteral("8"));

    // The entry before it goes: the banner says its new number, and the press
    // replaces that entry, not the one now in its old place.
    activate(window);
    clickRow(list, list.entry(0));
    QTest::keyClick(list.view(), Qt::Key_Delete);
    QCOMPARE(report.entries().size(), std::size_t(2));
    QCOMPARE(banner(window)->text(), kRoomBanner);
    const std::vector<SheetRow> third = report.entries()[1].rows(Figures::Exact);
    ui.run({QStringLiteral("Text1=12"), QStringLiteral("Command1")});
    QCOMPARE(report.entries().size(), std::size_t(2));
    QCOMPARE(report.entries()[0].serial, second);
    QCOMPARE(report.entries()[0].inputs.texts.front().text, std::string("12"));
    QVERIFY(report.entries()[1].rows(Figures::Exact) == third);

    // The entry itself removed: the revising ends, a press appends.
    activate(window);
    clickRow(list, list.entry(0));
    QTest::keyClick(list.view(), Qt::Key_Delete);
    QVERIFY(!banner(window)->isVisible());
    ui.run({QStringLiteral("Text1=13"), QStringLiteral("Command1")});
    QCOMPARE(report.entries().size(), std::size_t(2));

    // The report cleared: the same.
    openEntry(window, 0);
    QTRY_VERIFY(banner(window)->isVisible());
    activate(window);
    setNextAnswer(QStringLiteral("ReportClearConfirm"), QStringLiteral("消去"));
    ui.click(QStringLiteral("Command1")); // still revising: replaces, adds nothing
    QCOMPARE(report.entries().size(), std::size_t(2));
    auto* clear = window->findChild<QPushButton*>(QStringLiteral("ReportClear"));
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    QTRY_VERIFY(report.entries().empty());
    QVERIFY(!banner(window)->isVisible());
    ui.run({QStringLiteral("Text1=14"), QStringLiteral("Command1")});
    QCOMPARE(report.entries().size(), std::size_t(1));
}

void ReviseTest::hiddenCalculatorComesBack_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::newRow("minimised") << true;
    QTest::newRow("hidden") << false;
}

void ReviseTest::hiddenCalculatorComesBack()
{
    QFETCH(bool, minimised);
    WindowDriver ui;
    ui.run({QStringLiteral("Text1=8"), QStringLiteral("Command1"), QStringLiteral("Text1=9")});
    ReportWindow* window = ui.openReport();
    QVERIFY(window);
    if (minimised)
        ui.window().showMinimized();
    else
        ui.window().hide();
    QTRY_VERIFY(minimised ? ui.window().isMinimized() : !ui.window().isVisible());
    openEntry(window, 0);
    QTRY_VERIFY(ui.window().isVisible() && !ui.window().isMinimized());
    QCOMPARE(ui.text(QStringLiteral("Text1")), QStringLiteral("8"));
    QVERIFY(banner(window)->isVisible());
}

void ReviseTest::entryGainsAndLosesRows()
{
    // 31 dwellings are off the table, and the sheet says so in a row of its
    // own: the revised entry grows by it and shrinks again, the entry after it
    // keeps its number and rows.
    WindowDriver ui;
    ui.openPage(3);
    ui.run({QStringLiteral("Text25=10"), QStringLiteral("Command5"), QStringLiteral("Text25=12"),
            QStringLiteral("Command5")});
    const Report& report = reportOf(ui);
    QCOMPARE(report.entries().size(), std::size_t(2));
    ReportWindow* window = ui.openReport();
    QVERIFY(window);
    const ReportList list(window);
    const int rows = list.entry(0).childCount();
    const QStringList after = listFigures(list, 1);
    const QString afterTitle = list.entry(1).text(0);
    openEntry(window, 0);
    QTRY_VERIFY(banner(window)->isVisible());

    const auto inStep = [&] {
        for (std::size_t i = 0; i < report.entries().size(); ++i)
            if (list.entry(static_cast<int>(i)).childCount() != static_cast<int>(report.entries()[i].rows().size()) - 1)
                return false;
        return list.count() == static_cast<int>(report.entries().size());
    };
    ui.run({QStringLiteral("Text25=31"), QStringLiteral("Command5")});
    QCOMPARE(report.entries().size(), std::size_t(2));
    QVERIFY(list.entry(0).childCount() > rows);
    QVERIFY(list.entry(0).text(0).contains(QStringLiteral("（設計値ではありません）")));
    QVERIFY(inStep());
    QCOMPARE(list.entry(1).text(0), afterTitle);
    QCOMPARE(listFigures(list, 1), after);

    ui.run({QStringLiteral("Text25=10"), QStringLiteral("Command5")});
    QCOMPARE(list.entry(0).childCount(), rows);
    QVERIFY(inStep());
    QCOMPARE(list.entry(1).text(0), afterTitle);
    QCOMPARE(listFigures(list, 1), after);
}

void ReviseTest::undoBringsTheReplacedEntryBack()
{
    if constexpr (!kUndoable<Report>) {
        QSKIP("the report has no undo stack yet: Ctrl+Z cannot bring a replaced entry back");
    } else {
        WindowDriver ui;
        ui.run({QStringLiteral("Text1=8"), QStringLiteral("Command1")});
        const Report& report = reportOf(ui);
        const ReportEntry old = report.entries()[0];
        ReportWindow* window = ui.openReport();
        QVERIFY(window);
        openEntry(window, 0);
        QTRY_VERIFY(banner(window)->isVisible());
        ui.run({QStringLiteral("Text1=9"), QStringLiteral("Command1")});
        QVERIFY(report.entries()[0].rows(Figures::Exact) != old.rows(Figures::Exact));
        activate(window);
        QTest::keyClick(ReportList(window).view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(report.entries().size(), std::size_t(1));
        QCOMPARE(report.entries()[0].serial, old.serial);
        QVERIFY(report.entries()[0].inputs == old.inputs);
        QVERIFY(report.entries()[0].rows(Figures::Exact) == old.rows(Figures::Exact));
        QCOMPARE(report.entries()[0].time, old.time);
    }
}

void ReviseTest::calculatorShowsTheRevising_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("block"); // on the page, from 0
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("line"); // at the calculator's foot and in its title
    QTest::newRow("lighting, named") << 0 << 0 << QStringList{"Command1"} << QStringLiteral("修正中: 1 L-2");
    QTest::newRow("the cable block under the motor block")
        << 2 << 1 << QStringList{"Option5", "Command4"} << QStringLiteral("修正中: 1 L-2");
    QTest::newRow("the transformer block under the feeder block")
        << 3 << 1 << QStringList{"Command6"} << QStringLiteral("修正中: 1 L-2");
}

void ReviseTest::calculatorShowsTheRevising()
{
    // Where the keyboard is: the calculator's title, a frame around the block
    // being revised (no control moved, none of another block inside) and a
    // line naming the entry; Esc there ends it as Esc in the report does.
    QFETCH(int, page);
    QFETCH(int, block);
    QFETCH(QStringList, steps);
    QFETCH(QString, line);
    WindowDriver ui;
    CalcWindow& calculator = ui.window();
    ui.openPage(page);
    ui.run(steps);
    const Report& report = reportOf(ui);
    QCOMPARE(report.entries().size(), std::size_t(1));
    ReportWindow* window = ui.openReport();
    QVERIFY(window);
    // Named in place, as a user names it: F2, the name, Enter.
    activate(window);
    QTest::keyClick(window, Qt::Key_F2);
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->inherits("QLineEdit"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("L-2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(report.entries()[0].name, QStringLiteral("L-2"));

    auto* frame = calculator.findChild<QWidget*>(QStringLiteral("RevisingFrame"));
    auto* foot = calculator.findChild<QLabel*>(QStringLiteral("RevisingLine"));
    QVERIFY(!frame || !frame->isVisible());
    QVERIFY(!foot || !foot->isVisible());
    QCOMPARE(calculator.windowTitle(), QStringLiteral("Ohmbrel"));
    QTRY_VERIFY(calculator.pagesBuilt());
    std::map<QString, QRect> before;
    for (QWidget* control : calculator.pages()->findChildren<QWidget*>())
        if (!control->objectName().isEmpty() && control != frame)
            before[control->objectName()] = control->geometry();

    ui.openPage((page + 1) % 4); // revising brings the entry's page back
    openEntry(window, 0);
    QTRY_VERIFY(calculator.isActiveWindow());
    QCOMPARE(calculator.pages()->currentPage(), page);
    frame = calculator.findChild<QWidget*>(QStringLiteral("RevisingFrame"));
    foot = calculator.findChild<QLabel*>(QStringLiteral("RevisingLine"));
    QVERIFY(frame && foot);
    QVERIFY(frame->isVisible());
    QVERIFY(foot->isVisible());
    QCOMPARE(foot->text(), line);
    QCOMPARE(calculator.windowTitle(), line + QStringLiteral(" — Ohmbrel"));
    // Around every control of the block, and no control of the other block on the page.
    const std::span<const Block* const> blocks = allPages()[static_cast<std::size_t>(page)].blocks;
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (const ControlDef& def : blocks[b]->controls) {
            const QRect at = ui.find(QString::fromUtf8(def.name))->geometry();
            const bool inside = frame->geometry().contains(at);
            QVERIFY2(inside == (static_cast<int>(b) == block),
                     qPrintable(QString::fromUtf8(def.name) + (inside ? " inside" : " outside")));
        }
    // Drawn behind the controls, none of which moved or changed size.
    QCOMPARE(calculator.pages()->children().indexOf(frame), 0);
    for (const auto& [name, geometry] : before)
        QVERIFY2(calculator.pages()->findChild<QWidget*>(name)->geometry() == geometry, qPrintable(name));
    QVERIFY(before.size() > 100); // every page's controls

    // Another page shows no frame, the line stays; its own page frames it again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QVERIFY(!frame->isVisible());
    QVERIFY(foot->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(calculator.pages()->currentPage(), page);
    QVERIFY(frame->isVisible());

    // Esc in the calculator's field ends it: here, in the banner and in the list.
    QWidget* field = QApplication::focusWidget();
    QVERIFY(field && field->window() == &calculator);
    const QString typed = qobject_cast<QLineEdit*>(field)->text();
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!banner(window)->isVisible());
    QVERIFY(!isMarked(ReportList(window), 0));
    QVERIFY(!frame->isVisible());
    QVERIFY(!foot->isVisible());
    QCOMPARE(calculator.windowTitle(), QStringLiteral("Ohmbrel"));
    QCOMPARE(qobject_cast<QLineEdit*>(field)->text(), typed);
    // Esc with nothing revised leaves the window as it was.
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(qobject_cast<QLineEdit*>(field)->text(), typed);
    QVERIFY(calculator.isVisible());
    QCOMPARE(calculator.windowTitle(), QStringLiteral("Ohmbrel"));
    // A press of the block with a new input is added, not put in the entry's place.
    const Block& revised = *blocks[static_cast<std::size_t>(block)];
    const auto input = std::find_if(revised.controls.begin(), revised.controls.end(),
                                    [](const ControlDef& def) { return def.isInput(); });
    ui.run({QString::fromUtf8(input->name) + QStringLiteral("=7"), QString::fromUtf8(buttonOf(revised)->name)});
    QCOMPARE(report.entries().size(), std::size_t(2));
    QCOMPARE(report.entries()[0].name, QStringLiteral("L-2"));
}

QTEST_MAIN(ReviseTest)

#include "revise_test.moc"
