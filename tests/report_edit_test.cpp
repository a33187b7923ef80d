// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the report as a document, through real input events in its window:
// names typed in place (F2, also from a head field and with nothing chosen,
// a double-click; Esc leaves the name), headings
// (Ctrl+Enter, the context menu; larger than the titles), moves by Alt+Up /
// Alt+Down and by dragging a title row, undo and redo of every kind of change
// (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z, the head fields' text coming back), where a
// press's entry goes (after the chosen item, which it then is, so that F2
// names it), copies (Ctrl+D, 複製), the section numbers and their being the
// same in the list, the copy and the PDF, and a name that looks like HTML
// shown and written as its characters everywhere.
#include "report/report.h"
#include "report/report_document.h"
#include "support/dialogs.h"
#include "support/pdf_text.h"
#include "support/report_list.h"
#include "support/window_driver.h"

#include <QTreeView>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace ohm;
using ohm::test::pdfText;
using ohm::test::typeText;
using ohm::test::WindowDriver;

namespace {

// The calculator with three presses of the lighting block (room widths 5, 6
// and 7 m) and the report's window open on them.
class Session {
public:
    Session()
    {
        for (const char* width : {"5", "6", "7"}) {
            m_ui.type(QStringLiteral("Text1"), QString::fromLatin1(width));
            m_ui.click(QStringLiteral("Command1"));
        }
        openWindow();
    }
    // Without presses, for a report that a test arranges itself.
    explicit Session(int) { }
    void openWindow() { m_window = m_ui.openReport(); }

    WindowDriver& ui() { return m_ui; }
    ReportWindow* window() const { return m_window; }
    const Report& report() { return *m_ui.window().reportIfMade(); }
    // The report to change as a press of the calculator does (a revise
    // press, which another window makes): the session's own.
    Report& pressedReport() { return const_cast<Report&>(report()); }
    test::ReportList list() const { return test::ReportList(m_window); }
    QTreeView* view() const { return list().view(); }

    // The first cell of every row of the list, and the head fields: what the
    // user sees of the report.
    QStringList seen() const
    {
        QStringList out;
        const QAbstractItemModel* model = view()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, 0).data().toString() + QLatin1Char('|') + model->index(row, 3).data().toString();
        for (const char* field : {"ReportProject", "ReportDesigner", "ReportDate"})
            out << m_window->findChild<QLineEdit*>(QString::fromLatin1(field))->text();
        return out;
    }
    // The items' serials in order.
    std::vector<std::uint64_t> serials()
    {
        std::vector<std::uint64_t> out;
        for (const ReportEntry& e : report().entries())
            out.push_back(e.serial);
        return out;
    }

    void clickRow(int item)
    {
        const test::ListRow row = list().entry(item);
        row.scrollTo();
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, row.rect().center());
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : view(), static_cast<Qt::Key>(key), modifiers);
    }
    // The in-place editor of a name, when one is open.
    QLineEdit* nameEditor() const { return view()->findChild<QLineEdit*>(QStringLiteral("ReportNameEdit")); }
    bool editing() const
    {
        QLineEdit* edit = nameEditor();
        return edit && edit->isVisible() && edit->hasFocus();
    }

private:
    WindowDriver m_ui;
    ReportWindow* m_window = nullptr;
};

// Opens the list's context menu at `at` (on its viewport) and chooses the
// item of that name.
void chooseFromMenu(QTreeView* view, const QPoint& at, const QString& item)
{
    QTimer::singleShot(0, view, [view, item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->objectName() == item && action->isEnabled())
                chosen = action;
        menu->close();
        // The offscreen platform gives the window no activation back after a popup.
        view->window()->activateWindow();
        if (chosen)
            chosen->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
}

// A drag of `data` entering the list's viewport, moving to `at` and dropped
// there, as the platform sends them; whether the drop was taken.
bool dropAt(QWidget* viewport, QMimeData* data, const QPoint& at)
{
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent over(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &over);
    QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    return enter.isAccepted() && over.isAccepted() && drop.isAccepted();
}

QString titleOf(const test::ListRow& row)
{
    return row.text(0).section(QStringLiteral("（計算"), 0, 0);
}

} // namespace

class ReportEditTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        WindowDriver::prepare();
        test::answerDialogs();
    }
    void cleanup() { test::checkDialogsAnswered(); }
    void renameInPlace_data();
    void renameInPlace();
    void f2WithNothingChosenNamesTheNewest();
    void headingsAndKeyMoves();
    void dragMovesAnItem();
    void undoAndRedoEachChange_data();
    void undoAndRedoEachChange();
    void numberingInTheCopyAndThePdf();
    void markupInANameIsText();
    void pressGoesAfterTheChoice_data();
    void pressGoesAfterTheChoice();
    void f2AfterAPressNamesTheNewEntry_data();
    void f2AfterAPressNamesTheNewEntry();
    void duplicateAnEntry();
    void sectionNumbersAgreeEverywhere();
    void reviewMarksFromTheWindow();
    void theCopysSummaryFollowsTheMarks();
};

void ReportEditTest::renameInPlace_data()
{
    QTest::addColumn<QString>("how");      // F2 (in the list or a head field), a double-click, the menu
    QTest::addColumn<int>("endKey");       // Enter keeps, Esc leaves the name
    QTest::addColumn<QString>("expected"); // the second entry's title then
    const QString kept = QStringLiteral("2. 1F 事務室 — 照度計算");
    const QString left = QStringLiteral("2. 照度計算");
    QTest::newRow("F2, Enter") << "F2" << int(Qt::Key_Return) << kept;
    QTest::newRow("double-click, Enter") << "double-click" << int(Qt::Key_Enter) << kept;
    QTest::newRow("menu, Enter") << "menu" << int(Qt::Key_Return) << kept;
    QTest::newRow("F2 in 件名, Enter") << "F2 in 件名" << int(Qt::Key_Return) << kept;
    QTest::newRow("F2, Esc") << "F2" << int(Qt::Key_Escape) << left;
    QTest::newRow("double-click, Esc") << "double-click" << int(Qt::Key_Escape) << left;
}

void ReportEditTest::renameInPlace()
{
    QFETCH(QString, how);
    QFETCH(int, endKey);
    QFETCH(QString, expected);
    Session s;
    QVERIFY(s.window());
    QCOMPARE(s.list().count(), 3);
    QCOMPARE(titleOf(s.list().entry(1)), QStringLiteral("2. 照度計算"));
    s.clickRow(1);
    const QRect row = s.list().entry(1).rect();
    if (how == QLatin1String("F2")) {
        s.key(Qt::Key_F2);
    } else if (how == u"F2 in 件名") {
        auto* project = s.window()->findChild<QLineEdit*>(QStringLiteral("ReportProject"));
        QTest::mouseClick(project, Qt::LeftButton, {}, project->rect().center());
        QVERIFY(project->hasFocus());
        s.key(Qt::Key_F2);
    } else if (how == QLatin1String("double-click")) {
        QTest::mouseDClick(s.view()->viewport(), Qt::LeftButton, {}, row.center());
    } else {
        chooseFromMenu(s.view(), row.center(), QStringLiteral("ReportMenuRename"));
    }
    QTRY_VERIFY(s.editing());
    // The editor lies over the whole row, not just the first column.
    QVERIFY(s.nameEditor()->width() > s.view()->columnWidth(0));
    QCOMPARE(s.nameEditor()->text(), QString());
    typeText(s.nameEditor(), QStringLiteral("1F 事務室"));
    s.key(endKey);
    QTRY_VERIFY(!s.editing());
    QCOMPARE(titleOf(s.list().entry(1)), expected);
    // The others keep theirs, and the list its rows.
    QCOMPARE(titleOf(s.list().entry(0)), QStringLiteral("1. 照度計算"));
    QCOMPARE(titleOf(s.list().entry(2)), QStringLiteral("3. 照度計算"));
    QCOMPARE(s.pressedReport().undoStack().count(), endKey == Qt::Key_Escape ? 3 : 4);

    // Named again: the editor starts with the name, all of it chosen, and a
    // name emptied is no name.
    if (endKey != Qt::Key_Escape) {
        s.key(Qt::Key_F2);
        QTRY_VERIFY(s.editing());
        QCOMPARE(s.nameEditor()->text(), QStringLiteral("1F 事務室"));
        QCOMPARE(s.nameEditor()->selectedText(), QStringLiteral("1F 事務室"));
        s.key(Qt::Key_Delete);
        s.key(Qt::Key_Return);
        QTRY_VERIFY(!s.editing());
        QCOMPARE(titleOf(s.list().entry(1)), QStringLiteral("2. 照度計算"));
    }
}

void ReportEditTest::f2WithNothingChosenNamesTheNewest()
{
    // The window opens with the keyboard in 件名 and no entry chosen.
    Session s;
    QVERIFY(s.window());
    QVERIFY(s.list().nothingSelected());
    auto* project = s.window()->findChild<QLineEdit*>(QStringLiteral("ReportProject"));
    QVERIFY(project->hasFocus());
    s.key(Qt::Key_F2);
    QTRY_VERIFY(s.editing());
    typeText(s.nameEditor(), QStringLiteral("幹線 L-1"));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!s.editing());
    QCOMPARE(titleOf(s.list().entry(2)), QStringLiteral("3. 幹線 L-1 — 照度計算"));
    QCOMPARE(titleOf(s.list().entry(1)), QStringLiteral("2. 照度計算"));
    QVERIFY(project->text().isEmpty());
}

void ReportEditTest::headingsAndKeyMoves()
{
    // Sizing a font it cannot size (a pixel-sized one by points) Qt warns of.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^QFont::")));
    Session s;
    QVERIFY(s.window());
    const std::vector<std::uint64_t> calculations = s.serials();

    // Ctrl+Enter after the first entry: the heading's text is being edited,
    // the entry before it is numbered as before the first heading and those
    // after it as its section's.
    s.clickRow(0);
    s.key(Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(s.editing());
    QCOMPARE(s.nameEditor()->selectedText(), QStringLiteral("見出し"));
    typeText(s.nameEditor(), QStringLiteral("1階"));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!s.editing());
    QCOMPARE(s.list().count(), 4);
    QCOMPARE(s.list().entry(1).text(0), QStringLiteral("1. 1階"));
    QCOMPARE(s.list().entry(1).childCount(), 0); // one row
    QVERIFY(s.list().entry(1).isSelected());
    // It stands out from the calculations' titles, in a larger bold face, in
    // the pixel-sized font the application is set in too.
    const auto shownFont = [&s](int item) {
        const QVariant font = s.list().entry(item).data(Qt::FontRole);
        return QFontInfo(qvariant_cast<QFont>(font).resolve(s.view()->font()));
    };
    QVERIFY(QApplication::font().pixelSize() > 0);
    QCOMPARE(shownFont(1).bold(), true);
    QCOMPARE(shownFont(0).bold(), true);
    QVERIFY2(shownFont(1).pixelSize() > shownFont(0).pixelSize(),
             qPrintable(QStringLiteral("the heading in %1 px, a title in %2 px")
                            .arg(shownFont(1).pixelSize())
                            .arg(shownFont(0).pixelSize())));
    QCOMPARE(titleOf(s.list().entry(0)), QStringLiteral("0.1 照度計算"));
    QCOMPARE(titleOf(s.list().entry(2)), QStringLiteral("1.1 照度計算"));
    QCOMPARE(titleOf(s.list().entry(3)), QStringLiteral("1.2 照度計算"));
    const std::uint64_t heading = s.serials()[1];

    // Alt+Up and Alt+Down move the selected item, which stays selected;
    // nothing moves past either end.
    struct Step {
        int key;
        std::vector<std::uint64_t> order;
        int selected;
    };
    const std::uint64_t a = calculations[0], b = calculations[1], c = calculations[2], h = heading;
    const Step steps[] = {
        {Qt::Key_Up, {h, a, b, c}, 0},   {Qt::Key_Up, {h, a, b, c}, 0},   {Qt::Key_Down, {a, h, b, c}, 1},
        {Qt::Key_Down, {a, b, h, c}, 2}, {Qt::Key_Down, {a, b, c, h}, 3}, {Qt::Key_Down, {a, b, c, h}, 3},
    };
    for (const Step& step : steps) {
        s.key(step.key, Qt::AltModifier);
        QCOMPARE(s.serials(), step.order);
        QVERIFY(s.list().entry(step.selected).isSelected());
        QCOMPARE(s.list().current(), s.list().entry(step.selected));
        QCOMPARE(s.list().entry(step.selected).text(0), QStringLiteral("1. 1階"));
    }
    // An entry moves with its rows.
    s.clickRow(0);
    const int rows = s.list().entry(0).childCount();
    s.key(Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(s.serials(), (std::vector<std::uint64_t>{b, a, c, h}));
    QCOMPARE(s.list().entry(1).childCount(), rows);
    QVERIFY(s.list().entry(1).isSelected());
    // The serials are still found after the moves.
    for (std::size_t i = 0; i < 4; ++i)
        QCOMPARE(s.report().indexOfSerial(s.serials()[i]), std::optional<std::size_t>(i));

    // The context menu's 見出しを挿入, with the last item selected: at the end.
    s.clickRow(3);
    const QRect last = s.list().entry(3).rect();
    chooseFromMenu(s.view(), last.center(), QStringLiteral("ReportMenuInsertHeading"));
    QTRY_VERIFY(s.editing());
    s.key(Qt::Key_Escape); // the heading keeps its first text
    QTRY_VERIFY(!s.editing());
    QCOMPARE(s.list().count(), 5);
    QCOMPARE(s.list().entry(4).text(0), QStringLiteral("2. 見出し"));
}

void ReportEditTest::dragMovesAnItem()
{
    Session s;
    QVERIFY(s.window());
    const std::vector<std::uint64_t> before = s.serials();
    s.clickRow(0);
    // The first entry's title dragged onto the lower half of the last
    // entry's title: after it.
    const QPoint from = s.list().entry(0).rect().center();
    const QRect target = s.list().entry(2).rect();
    const QPoint to(target.center().x(), target.bottom() - 1);
    QWidget* viewport = s.view()->viewport();
    // The offscreen platform runs no drag of its own: the drag's events come
    // as the platform would send them, carrying what the list gives a drag
    // of the title row.
    std::unique_ptr<QMimeData> data(s.view()->model()->mimeData({s.view()->indexAt(from)}));
    QVERIFY(data);
    QVERIFY(dropAt(viewport, data.get(), to));
    QTRY_COMPARE(s.serials(), (std::vector<std::uint64_t>{before[1], before[2], before[0]}));
    QVERIFY(s.list().entry(2).isSelected());
    QCOMPARE(s.list().entry(2).childCount(), s.list().entry(0).childCount());
    // One step of undo.
    s.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.serials(), before);

    // Onto the upper half of the first title: before it. A drag of another
    // list's (another window's or program's) is refused.
    const QRect first = s.list().entry(0).rect();
    std::unique_ptr<QMimeData> last(
        s.view()->model()->mimeData({s.view()->indexAt(s.list().entry(2).rect().center())}));
    QVERIFY(dropAt(viewport, last.get(), QPoint(first.center().x(), first.top() + 1)));
    QCOMPARE(s.serials(), (std::vector<std::uint64_t>{before[2], before[0], before[1]}));
    QMimeData foreign;
    foreign.setData(QStringLiteral("application/x-ohmbrel-report-item"), "1:2:0");
    QVERIFY(!dropAt(viewport, &foreign, to));
    QCOMPARE(s.serials(), (std::vector<std::uint64_t>{before[2], before[0], before[1]}));
}

void ReportEditTest::undoAndRedoEachChange_data()
{
    QTest::addColumn<QString>("change");
    for (const char* change : {"add", "remove", "clear", "rename", "heading", "move", "replace", "head", "duplicate"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void ReportEditTest::undoAndRedoEachChange()
{
    QFETCH(QString, change);
    Session s;
    QVERIFY(s.window());
    s.clickRow(1);
    const QStringList before = s.seen();
    const std::vector<std::uint64_t> serialsBefore = s.serials();
    // Each change as the user makes it, with the focus where it leaves it.
    if (change == QLatin1String("add")) {
        s.ui().type(QStringLiteral("Text1"), QStringLiteral("8"));
        s.ui().click(QStringLiteral("Command1"));
        QVERIFY(s.window()->isVisible());
        s.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.window()));
        s.view()->setFocus();
    } else if (change == QLatin1String("remove")) {
        s.key(Qt::Key_Delete);
    } else if (change == QLatin1String("clear")) {
        setNextAnswer(QStringLiteral("ReportClearConfirm"), QStringLiteral("消去"));
        QWidget* clear = s.window()->findChild<QWidget*>(QStringLiteral("ReportClear"));
        QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
        s.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.window()));
        s.view()->setFocus();
    } else if (change == QLatin1String("rename")) {
        s.key(Qt::Key_F2);
        QTRY_VERIFY(s.editing());
        typeText(s.nameEditor(), QStringLiteral("2F 会議室"));
        s.key(Qt::Key_Return);
        QTRY_VERIFY(!s.editing());
    } else if (change == QLatin1String("heading")) {
        s.key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(s.editing());
        typeText(s.nameEditor(), QStringLiteral("2階"));
        s.key(Qt::Key_Return);
        QTRY_VERIFY(!s.editing());
    } else if (change == QLatin1String("move")) {
        s.key(Qt::Key_Up, Qt::AltModifier);
    } else if (change == QLatin1String("replace")) {
        // The revise press: the same block computed again in the entry's place.
        ReportEntry again = s.report().entries()[1];
        Sheet sheet;
        sheet.add(SheetHeading{"部屋指数"});
        sheet.add(SheetResult{.caption = "面積 A", .formula = "X×Y", .substituted = "9×4", .value = "36"});
        again.sheet = sheet;
        QVERIFY(s.pressedReport().replace(1, again));
        again.block = QStringLiteral("another");
        QVERIFY(!s.pressedReport().replace(1, again)); // another block's press is not this entry's
        s.view()->setFocus();
    } else if (change == QLatin1String("duplicate")) {
        s.key(Qt::Key_D, Qt::ControlModifier);
    } else if (change == QLatin1String("head")) {
        auto* project = s.window()->findChild<QLineEdit*>(QStringLiteral("ReportProject"));
        QTest::mouseClick(project, Qt::LeftButton, {}, project->rect().center());
        // Typing on in one field is one step of undo.
        QTest::keyClicks(project, QStringLiteral("Sou"));
        QTest::keyClicks(project, QStringLiteral("ko"));
    }
    const QStringList after = s.seen();
    QVERIFY2(after != before, qPrintable(change));
    QVERIFY(s.pressedReport().undoStack().canUndo());

    // Ctrl+Z brings back what the user saw; Ctrl+Y and Ctrl+Shift+Z the change.
    s.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.seen(), before);
    QCOMPARE(s.serials(), serialsBefore);
    s.key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(s.seen(), after);
    s.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.seen(), before);
    s.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(s.seen(), after);
    // The context menu says them too, and does them.
    s.view()->setFocus();
    const QPoint at = s.view()->viewport()->rect().center();
    QVERIFY(
        s.window()->findChild<QAction*>(QStringLiteral("ReportUndo"))->text().startsWith(QStringLiteral("元に戻す")));
    chooseFromMenu(s.view(), at, QStringLiteral("ReportUndo"));
    QTRY_COMPARE(s.seen(), before);
}

void ReportEditTest::numberingInTheCopyAndThePdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is missing: scripts/setup.sh installs poppler-utils");
    Session s;
    QVERIFY(s.window());
    // A heading first, then the first entry named; the second left unnamed.
    s.clickRow(0);
    s.key(Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(s.editing());
    typeText(s.nameEditor(), QStringLiteral("1階"));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!s.editing());
    s.key(Qt::Key_Up, Qt::AltModifier);
    s.clickRow(1);
    s.key(Qt::Key_F2);
    QTRY_VERIFY(s.editing());
    typeText(s.nameEditor(), QStringLiteral("1F 事務室"));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!s.editing());
    const QStringList expected{QStringLiteral("1. 1階"), QStringLiteral("1.1 1F 事務室 — 照度計算"),
                               QStringLiteral("1.2 照度計算"), QStringLiteral("1.3 照度計算")};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(titleOf(s.list().entry(i)), expected[i]);

    // The copy (Ctrl+Shift+C): the text's item lines in order, the HTML's too.
    QGuiApplication::clipboard()->clear();
    s.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied && copied->hasText());
    QStringList lines;
    for (const QString& line : copied->text().split(QLatin1Char('\n')))
        if (QRegularExpression(QStringLiteral("^\\d+(\\.\\d+ |\\. )")).match(line).hasMatch())
            lines << line.section(QStringLiteral("（計算"), 0, 0);
    QCOMPARE(lines, expected);
    qsizetype from = 0;
    for (const QString& title : expected) {
        from = copied->html().indexOf(title.toHtmlEscaped(), from);
        QVERIFY2(from >= 0, qPrintable(title));
    }

    // The PDF: the same headings in the same order.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("r.pdf"));
    QString reason;
    QVERIFY2(saveReportPdf(s.report(), path, &reason), qPrintable(reason));
    const QString text = pdfText(path);
    from = 0;
    for (QString title : expected) {
        from = text.indexOf(title.remove(QLatin1Char(' ')), from);
        QVERIFY2(from >= 0, qPrintable(title));
    }
}

void ReportEditTest::markupInANameIsText()
{
    Session s;
    QVERIFY(s.window());
    const QString name = QStringLiteral("<img src=\"file:///etc/passwd\"><b>x</b>");
    s.clickRow(0);
    s.key(Qt::Key_F2);
    QTRY_VERIFY(s.editing());
    typeText(s.nameEditor(), name);
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!s.editing());
    // A heading of the same text.
    s.key(Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(s.editing());
    typeText(s.nameEditor(), name);
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!s.editing());

    // The window shows its characters (its rows are drawn as plain text).
    QCOMPARE(titleOf(s.list().entry(0)), QStringLiteral("0.1 ") + name + QStringLiteral(" — 照度計算"));
    QCOMPARE(s.list().entry(1).text(0), QStringLiteral("1. ") + name);
    // The copy: as text the characters, in the HTML escaped, never a tag.
    s.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied->text().contains(QStringLiteral("0.1 ") + name + QStringLiteral(" — ")));
    QVERIFY(copied->text().contains(QStringLiteral("\n1. ") + name + QLatin1Char('\n')));
    const QString html = copied->html();
    // The name and the heading, each in its entry and in the summary's line.
    QCOMPARE(html.count(QStringLiteral("&lt;img src=&quot;file:///etc/passwd&quot;&gt;&lt;b&gt;x&lt;/b&gt;")), 4);
    QVERIFY(!html.contains(QStringLiteral("<img")));
    QVERIFY(!html.contains(QStringLiteral("<b>")));
    // The PDF writes the characters too.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("r.pdf"));
        QString reason;
        QVERIFY2(saveReportPdf(s.report(), path, &reason), qPrintable(reason));
        QCOMPARE(pdfText(path).count(QStringLiteral("<imgsrc=\"file:///etc/passwd\"><b>x</b>")),
                 4); // with the summary's
    }
}

namespace {

// A report of calculations and headings as the press cases write it: "a" a
// press of the lighting block named a, "H1" a heading of that text, as is
// "#1階".
// The window is open on it, nothing chosen.
class Arranged : public Session {
public:
    explicit Arranged(const QStringList& items)
        : Session(0)
    {
        // The presses first, which make the report, then the headings in their places.
        const auto isHeading = [](const QString& item) { return item.startsWith(u'H') || item.startsWith(u'#'); };
        for (const QString& item : items)
            if (!isHeading(item)) {
                press();
                pressedReport().rename(report().entries().size() - 1, item);
            }
        for (std::size_t at = 0; at < std::size_t(items.size()); ++at)
            if (const QString& item = items[qsizetype(at)]; isHeading(item))
                pressedReport().insertHeading(at, item.startsWith(u'#') ? item.mid(1) : item);
        openWindow();
    }
    // A press with a room width not pressed before.
    void press()
    {
        ui().type(QStringLiteral("Text1"), QString::number(m_width++));
        ui().click(QStringLiteral("Command1"));
    }
    // Each item as "number name", a calculation without one as "*", the
    // chosen one in brackets: "0.1 a", "1 H1", "[1.2 *]".
    QStringList shown() const
    {
        QStringList out;
        for (int i = 0; i < list().count(); ++i) {
            const QString title = titleOf(list().entry(i));
            QString number = title.section(u' ', 0, 0);
            if (number.endsWith(u'.'))
                number.chop(1);
            QString name = title.section(u' ', 1).section(QStringLiteral(" — "), 0, 0);
            if (name == u"照度計算")
                name = QStringLiteral("*");
            const QString item = number + u' ' + name;
            out << (list().entry(i).isSelected() ? u'[' + item + u']' : item);
        }
        return out;
    }
    int find(const QString& name) const
    {
        const QStringList items = shown();
        for (int i = 0; i < items.size(); ++i)
            if (items[i].section(u' ', 1).remove(u']') == name) // a name of one word
                return i;
        return -1;
    }

private:
    int m_width = 5;
};

} // namespace

void ReportEditTest::pressGoesAfterTheChoice_data()
{
    QTest::addColumn<QString>("items"); // the report before
    QTest::addColumn<QString>("steps"); // "choose b" (a click on its title), "press", "again" (the same
                                        // inputs), "up" (Alt+Up), "delete", "undo", "redo"
    QTest::addColumn<QString>("shown"); // every item's number and name, the chosen one in brackets
    QTest::newRow("no headings, nothing chosen: at the end") << "a b c"
                                                             << "press"
                                                             << "1 a,2 b,3 c,[4 *]";
    QTest::newRow("no headings, after the choice") << "a b c"
                                                   << "choose a,press"
                                                   << "1 a,[2 *],3 b,4 c";
    QTest::newRow("in a section: no other section renumbered") << "a H1 b c H2 d"
                                                               << "choose b,press"
                                                               << "0.1 a,1 H1,1.1 b,[1.2 *],1.3 c,2 H2,2.1 d";
    QTest::newRow("after a heading: its section's first") << "a H1 b H2 c"
                                                          << "choose H2,press"
                                                          << "0.1 a,1 H1,1.1 b,2 H2,[2.1 *],2.2 c";
    QTest::newRow("before the first heading") << "a b H1 c"
                                              << "choose a,press"
                                              << "0.1 a,[0.2 *],0.3 b,1 H1,1.1 c";
    QTest::newRow("the next press after the new one") << "H1 a H2 b"
                                                      << "choose a,press,press"
                                                      << "1 H1,1.1 a,1.2 *,[1.3 *],2 H2,2.1 b";
    QTest::newRow("the same press again adds nothing") << "H1 a H2 b"
                                                       << "choose a,press,again"
                                                       << "1 H1,1.1 a,[1.2 *],2 H2,2.1 b";
    QTest::newRow("undo takes it from where it went") << "a H1 b c H2 d"
                                                      << "choose b,press,undo"
                                                      << "0.1 a,1 H1,1.1 b,[1.2 c],2 H2,2.1 d";
    QTest::newRow("redo puts it back there") << "a H1 b c H2 d"
                                             << "choose b,press,undo,redo"
                                             << "0.1 a,1 H1,1.1 b,[1.2 *],1.3 c,2 H2,2.1 d";
    QTest::newRow("a move within a section") << "a H1 b c H2 d"
                                             << "choose c,up"
                                             << "0.1 a,1 H1,[1.1 c],1.2 b,2 H2,2.1 d";
    QTest::newRow("a move over a heading") << "H1 b H2 c d"
                                           << "choose c,up"
                                           << "1 H1,1.1 b,[1.2 c],2 H2,2.1 d";
    QTest::newRow("a delete within a section") << "H1 b c H2 d e"
                                               << "choose b,delete"
                                               << "1 H1,[1.1 c],2 H2,2.1 d,2.2 e";
    QTest::newRow("the last heading deleted: 1, 2 again") << "a H1 b"
                                                          << "choose H1,delete"
                                                          << "1 a,[2 b]";
    QTest::newRow("the first heading moved up: no items before it") << "a H1 b"
                                                                    << "choose H1,up"
                                                                    << "[1 H1],1.1 a,1.2 b";
}

void ReportEditTest::pressGoesAfterTheChoice()
{
    QFETCH(QString, items);
    QFETCH(QString, steps);
    QFETCH(QString, shown);
    Arranged s(items.split(u' '));
    QVERIFY(s.window());
    for (const QString& step : steps.split(u',')) {
        if (step.startsWith(QLatin1String("choose "))) {
            const int item = s.find(step.section(u' ', 1));
            QVERIFY2(item >= 0, qPrintable(step));
            test::activate(s.window());
            s.clickRow(item);
        } else if (step == u"press" || step == u"again") {
            // In the calculator, the report's window open beside it.
            if (step == u"press")
                s.press();
            else
                s.ui().click(QStringLiteral("Command1"));
        } else {
            test::activate(s.window());
            s.view()->setFocus();
            if (step == u"up")
                s.key(Qt::Key_Up, Qt::AltModifier);
            else if (step == u"delete")
                s.key(Qt::Key_Delete);
            else if (step == u"undo")
                s.key(Qt::Key_Z, Qt::ControlModifier);
            else if (step == u"redo")
                s.key(Qt::Key_Y, Qt::ControlModifier);
            else
                QFAIL(qPrintable(step));
        }
    }
    QCOMPARE(s.shown().join(u','), shown);
}

void ReportEditTest::f2AfterAPressNamesTheNewEntry_data()
{
    QTest::addColumn<QString>("chosen"); // chosen in the report before the press; none when empty
    QTest::addColumn<QString>("shown");  // the items after F2 and the name typed
    QTest::newRow("an entry chosen") << "1F 会議室"
                                     << "1 1階,1.1 1F 会議室,[1.2 1F 応接室],2 2階,2.1 2F 倉庫";
    QTest::newRow("nothing chosen") << ""
                                    << "1 1階,1.1 1F 会議室,2 2階,2.1 2F 倉庫,[2.2 1F 応接室]";
}

void ReportEditTest::f2AfterAPressNamesTheNewEntry()
{
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    Arranged s(
        {QStringLiteral("#1階"), QStringLiteral("1F 会議室"), QStringLiteral("#2階"), QStringLiteral("2F 倉庫")});
    QVERIFY(s.window());
    if (!chosen.isEmpty()) {
        s.clickRow(1);
        QCOMPARE(s.shown()[1], QStringLiteral("[1.1 1F 会議室]"));
    }
    // The press in the calculator; Ctrl+R there brings the report to the
    // front, where F2 opens the new entry's name.
    s.press();
    ReportWindow* report = s.ui().openReport();
    QCOMPARE(report, s.window());
    s.key(Qt::Key_F2);
    QTRY_VERIFY(s.editing());
    QCOMPARE(s.nameEditor()->text(), QString());
    typeText(s.nameEditor(), QStringLiteral("1F 応接室"));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!s.editing());
    QCOMPARE(s.shown().join(u','), shown);
}

void ReportEditTest::duplicateAnEntry()
{
    Arranged s({QStringLiteral("H1"), QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(s.window());
    s.pressedReport().rename(2, QString()); // b unnamed
    const std::size_t steps = s.report().undoStack().count();
    // Ctrl+D on a named entry: its copy right after it, chosen.
    s.clickRow(1);
    s.key(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(s.list().count(), 4);
    QCOMPARE(titleOf(s.list().entry(2)), QStringLiteral("1.2 a のコピー — 照度計算"));
    QVERIFY(s.list().entry(2).isSelected());
    const PressedInputs original = s.report().entries()[1].inputs;
    QCOMPARE(s.report().entries()[2].inputs, original);
    QVERIFY(s.report().entries()[2].rows() == s.report().entries()[1].rows());
    QVERIFY(s.report().entries()[2].serial != s.report().entries()[1].serial);
    QCOMPARE(std::size_t(s.report().undoStack().count()), steps + 1);
    // The menu's 複製 on an unnamed one: named コピー.
    s.clickRow(3);
    chooseFromMenu(s.view(), s.list().entry(3).rect().center(), QStringLiteral("ReportMenuDuplicate"));
    QTRY_COMPARE(s.list().count(), 5);
    QCOMPARE(titleOf(s.list().entry(4)), QStringLiteral("1.4 コピー — 照度計算"));
    QVERIFY(s.list().entry(4).isSelected());
    // A heading has no calculation to copy.
    s.clickRow(0);
    s.key(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(s.list().count(), 5);
    // Each copy is one step of undo.
    s.key(Qt::Key_Z, Qt::ControlModifier);
    s.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.shown(), (QStringList{"1 H1", "1.1 a", "[1.2 *]"}));
    QCOMPARE(std::size_t(s.report().undoStack().count()) - s.report().undoStack().index(), std::size_t(2));
    // Chosen, the copy is ready to revise: Enter opens it in the calculator,
    // whose next press replaces it and not the original.
    s.key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(s.shown()[2], QStringLiteral("[1.2 a のコピー]"));
    s.view()->setFocus();
    s.key(Qt::Key_Return);
    QCOMPARE(s.ui().text(QStringLiteral("Text1")), QStringLiteral("5"));
    s.ui().type(QStringLiteral("Text1"), QStringLiteral("12"));
    s.ui().click(QStringLiteral("Command1"));
    QCOMPARE(s.list().count(), 4);
    QCOMPARE(s.report().entries()[1].inputs, original);
    QVERIFY(s.report().entries()[2].inputs != s.report().entries()[1].inputs);
}

void ReportEditTest::sectionNumbersAgreeEverywhere()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is missing: scripts/setup.sh installs poppler-utils");
    // An entry before the first heading, a section of one, one of eleven.
    QStringList items{QStringLiteral("x"), QStringLiteral("H1"), QStringLiteral("y"), QStringLiteral("H2")};
    for (int i = 1; i <= 11; ++i)
        items << QStringLiteral("z%1").arg(i);
    Arranged s(items);
    QVERIFY(s.window());
    QStringList titles;
    for (int i = 0; i < s.list().count(); ++i)
        titles << titleOf(s.list().entry(i));
    QCOMPARE(titles.size(), 15);
    QCOMPARE(titles[0], QStringLiteral("0.1 x — 照度計算"));
    QCOMPARE(titles[1], QStringLiteral("1. H1"));
    QCOMPARE(titles[3], QStringLiteral("2. H2"));
    QCOMPARE(titles[13], QStringLiteral("2.10 z10 — 照度計算"));
    QCOMPARE(titles[14], QStringLiteral("2.11 z11 — 照度計算"));

    // The copy's text and HTML, and the PDF, in the same order.
    QGuiApplication::clipboard()->clear();
    s.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied && copied->hasText());
    QStringList lines;
    for (const QString& line : copied->text().split(QLatin1Char('\n')))
        if (QRegularExpression(QStringLiteral("^\\d+(\\.\\d+ |\\. )")).match(line).hasMatch())
            lines << line.section(QStringLiteral("（計算"), 0, 0);
    QCOMPARE(lines, titles);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("r.pdf"));
    QString reason;
    QVERIFY2(saveReportPdf(s.report(), path, &reason), qPrintable(reason));
    const QString text = pdfText(path);
    qsizetype inHtml = 0;
    qsizetype inPdf = 0;
    for (const QString& title : titles) {
        inHtml = copied->html().indexOf(title.toHtmlEscaped(), inHtml);
        QVERIFY2(inHtml >= 0, qPrintable(title));
        inPdf = text.indexOf(QString(title).remove(u' '), inPdf);
        QVERIFY2(inPdf >= 0, qPrintable(title));
    }
}

void ReportEditTest::reviewMarksFromTheWindow()
{
    Arranged s(
        {QStringLiteral("H1"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("H2"), QStringLiteral("c")});
    QVERIFY(s.window());
    auto* status = s.window()->findChild<QLabel*>(QStringLiteral("ReportStatus"));
    auto* reviewer = s.window()->findChild<QLineEdit*>(QStringLiteral("ReportReviewer"));
    QVERIFY(status && reviewer);
    const auto marks = [&] {
        QStringList out;
        for (const ReportEntry& e : s.report().entries())
            out << (e.kind == ReportEntry::Kind::Heading ? QStringLiteral("-")
                    : e.review                           ? e.review->reviewer
                                                         : QString());
        return out.join(u',');
    };
    // No 照査者 yet: nothing is marked, and the keyboard goes where the name is asked for.
    s.clickRow(1);
    s.key(Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(marks(), QStringLiteral("-,,,-,"));
    QVERIFY(status->text().contains(QStringLiteral("照査者")));
    QVERIFY(reviewer->hasFocus());
    typeText(reviewer, QStringLiteral("照査 花子"));
    QCOMPARE(s.report().head().reviewer, QStringLiteral("照査 花子"));

    // An entry, by Ctrl+M: its title carries the mark, the status line the count.
    s.clickRow(1);
    s.key(Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(marks(), QStringLiteral("-,照査 花子,,-,"));
    QCOMPARE(s.report().entries()[1].review->date, todaysDate());
    QVERIFY2(s.list().entry(1).text(0).endsWith(QStringLiteral("　［照査済 照査 花子 ") + todaysDate() + u'］'),
             qPrintable(s.list().entry(1).text(0)));
    QCOMPARE(status->text(), QStringLiteral("照査済み 1 / 3 件"));
    // A heading, by the menu, under another 照査者: its section's unchecked
    // calculations (one checked already keeps who checked it); again, all
    // checked: off.
    reviewer->setFocus();
    reviewer->selectAll();
    typeText(reviewer, QStringLiteral("照査 次郎"));
    chooseFromMenu(s.view(), s.list().entry(0).rect().center(), QStringLiteral("ReportMenuReview"));
    QTRY_COMPARE(marks(), QStringLiteral("-,照査 花子,照査 次郎,-,"));
    s.clickRow(0);
    s.key(Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(marks(), QStringLiteral("-,,,-,"));
    s.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(marks(), QStringLiteral("-,照査 花子,照査 次郎,-,"));
    // A copy is nobody's check.
    s.clickRow(1);
    s.key(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(marks(), QStringLiteral("-,照査 花子,,照査 次郎,-,"));
    s.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(marks(), QStringLiteral("-,照査 花子,照査 次郎,-,"));
    // A rename keeps the check; a revise through the calculator takes it
    // away, and Ctrl+Z brings the entry back checked.
    s.clickRow(2);
    s.key(Qt::Key_F2);
    QTRY_VERIFY(s.editing());
    QTest::keyClicks(s.nameEditor(), QStringLiteral("2"));
    QTest::keyClick(s.nameEditor(), Qt::Key_Return);
    QCOMPARE(marks(), QStringLiteral("-,照査 花子,照査 次郎,-,"));
    s.clickRow(2);
    s.view()->setFocus();
    s.key(Qt::Key_Return);
    s.ui().type(QStringLiteral("Text1"), QStringLiteral("12"));
    s.ui().click(QStringLiteral("Command1"));
    QCOMPARE(marks(), QStringLiteral("-,照査 花子,,-,"));
    QVERIFY(!s.list().entry(2).text(0).contains(QStringLiteral("照査済")));
    s.window()->activateWindow();
    s.view()->setFocus();
    s.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(marks(), QStringLiteral("-,照査 花子,照査 次郎,-,"));
    QVERIFY(s.list().entry(2).text(0).contains(QStringLiteral("照査済 照査 次郎")));
}

void ReportEditTest::theCopysSummaryFollowsTheMarks()
{
    // Marked by Ctrl+M, copied by Ctrl+Shift+C: the summary's line of the
    // entry carries the mark, and the line under it counts what is left.
    Arranged s({QStringLiteral("H1"), QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(s.window());
    auto* reviewer = s.window()->findChild<QLineEdit*>(QStringLiteral("ReportReviewer"));
    QVERIFY(reviewer);
    typeText(reviewer, QStringLiteral("照査 花子"));
    const auto copied = [&] {
        QGuiApplication::clipboard()->clear();
        s.view()->setFocus();
        s.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data ? data->text() : QString();
    };
    const auto summaryLine = [](const QString& text, const QString& start) {
        for (const QString& line : text.split(u'\n'))
            if (line.startsWith(start))
                return line;
        return QString();
    };
    const QString mark = QStringLiteral(" | — | 照査済 照査 花子 ") + todaysDate();
    QString text = copied();
    QVERIFY2(text.contains(QStringLiteral("\n  照査済み 0 / 2 件（残り 2 件）\n")), qPrintable(text.left(400)));
    QVERIFY(!summaryLine(text, QStringLiteral("  1.1 | a | 照度計算 | ")).isEmpty());
    QVERIFY(!summaryLine(text, QStringLiteral("  1.1 | a | ")).endsWith(mark));

    s.clickRow(1);
    s.key(Qt::Key_M, Qt::ControlModifier);
    text = copied();
    QVERIFY2(summaryLine(text, QStringLiteral("  1.1 | a | 照度計算 | ")).endsWith(mark), qPrintable(text.left(400)));
    QVERIFY(!summaryLine(text, QStringLiteral("  1.2 | b | ")).endsWith(mark));
    QVERIFY(text.contains(QStringLiteral("\n  照査済み 1 / 2 件（残り 1 件）\n")));

    // The heading's section: the rest, and nothing is left.
    s.clickRow(0);
    s.key(Qt::Key_M, Qt::ControlModifier);
    text = copied();
    QVERIFY(summaryLine(text, QStringLiteral("  1.2 | b | 照度計算 | ")).endsWith(mark));
    QVERIFY2(text.contains(QStringLiteral("\n  すべて照査済み\n")), qPrintable(text.left(400)));
}

QTEST_MAIN(ReportEditTest)
#include "report_edit_test.moc"
