// SPDX-License-Identifier: GPL-3.0-or-later
// Finding one's way in a long report, through real input events in its
// window: Ctrl+F and the find bar (Enter, Shift+Enter, F3, going round, its
// count, Esc back to the list), F8 / Shift+F8 over the entries that carry a
// mark, folding entries to their titles (← →, Ctrl+← Ctrl+→, the mark before
// a title) without touching the copy, a file opened at its start or at its
// first changed entry, and the list keeping its place across edits.
#include "report/exports.h"
#include "report/report.h"
#include "report/report_model.h"
#include "support/dialogs.h"
#include "support/report_list.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace ohm;
using ohm::test::activate;
using ohm::test::typeText;
using ohm::test::WindowDriver;

namespace {

// The calculator, the presses given as WindowDriver::run steps, and the
// report's window open on them.
class Session {
public:
    explicit Session(const std::vector<QStringList>& presses)
    {
        for (const QStringList& steps : presses)
            m_ui.run(steps);
        m_window = m_ui.openReport();
    }

    WindowDriver& ui() { return m_ui; }
    ReportWindow* window() const { return m_window; }
    const Report& report() { return *m_ui.window().reportIfMade(); }
    test::ReportList list() const { return test::ReportList(m_window); }
    QTreeView* view() const { return list().view(); }
    // The entry of the row chosen, -1 for none.
    int chosen() const
    {
        const test::ListRow row = list().current();
        return row.isValid() && row.isSelected() ? row.data(ReportModel::EntryRole).toInt() : -1;
    }
    // Row `at` of the entry in the list (0, its title).
    QModelIndex rowOf(int entry, int at) const
    {
        const auto* model = static_cast<const ReportModel*>(view()->model());
        return model->index(model->titleOf(entry).row() + at, 0);
    }
    QString chosenText() const { return list().current().text(0); }
    // Whether the chosen row is wholly in the list's sight.
    bool chosenInView() const { return view()->viewport()->rect().contains(list().current().rect()); }
    QString status() const { return m_window->findChild<QLabel*>(QStringLiteral("ReportStatus"))->text(); }
    QString findCount() const { return m_window->findChild<QLabel*>(QStringLiteral("ReportFindCount"))->text(); }
    QLineEdit* findField() const { return m_window->findChild<QLineEdit*>(QStringLiteral("ReportFind")); }

    // A key to whatever has the keyboard in the window.
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        activate(m_window);
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : view(), static_cast<Qt::Key>(key), modifiers);
    }
    void clickRow(int item)
    {
        const test::ListRow row = list().entry(item);
        row.scrollTo();
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, row.rect().center());
    }

private:
    WindowDriver m_ui;
    ReportWindow* m_window = nullptr;
};

// Lighting presses of room widths 5, 6 and 7 m.
std::vector<QStringList> threeRooms()
{
    return {{QStringLiteral("Text1=5"), QStringLiteral("Command1")},
            {QStringLiteral("Text1=6"), QStringLiteral("Command1")},
            {QStringLiteral("Text1=7"), QStringLiteral("Command1")}};
}

// The voltage drop's button on its page, with the wire length given.
void pressVoltageDrop(Session& s, const QString& length = QStringLiteral("100"))
{
    s.ui().openPage(1);
    s.ui().run({QStringLiteral("Text14=") + length, QStringLiteral("Command2")});
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sample report with the stored value of the figure captioned so
// changed in each of the items given: opened, those entries differ.
QByteArray sampleWithChangedFigures(const QList<std::pair<int, QString>>& changes)
{
    QJsonObject file = QJsonDocument::fromJson(readAll(QFINDTESTDATA("data/report.ohmbrel"))).object();
    QJsonArray items = file.value(QStringLiteral("items")).toArray();
    for (const auto& [item, caption] : changes) {
        QJsonObject entry = items[item].toObject();
        QJsonArray figures = entry.value(QStringLiteral("figures")).toArray();
        for (qsizetype i = 0; i < figures.size(); ++i) {
            QJsonObject figure = figures[i].toObject();
            if (figure.value(QStringLiteral("caption")).toString() == caption) {
                // The figure itself, not only its rounding, differs from today's.
                figure[QStringLiteral("value")] = QStringLiteral("12345");
                figure[QStringLiteral("exact")] = QStringLiteral("12345");
                figures[i] = figure;
            }
        }
        entry[QStringLiteral("figures")] = figures;
        items[item] = entry;
    }
    file[QStringLiteral("items")] = items;
    return QJsonDocument(file).toJson();
}

// Opens the file by Ctrl+O in the report's window.
void openByKeys(Session& s, const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    setNextAnswer(QStringLiteral("ReportFileOpenDialog"), path);
    s.key(Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(s.status().startsWith(QStringLiteral("開きました")));
}

} // namespace

class ReportOutlineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void findGoesRoundTheMatches_data();
    void findGoesRoundTheMatches();
    void findBarFollowsTheListAndEscClosesIt();
    void marksAreVisitedInTurn();
    void noMarkIsSaidSo();
    void openingShowsTheStartOrTheFirstChange_data();
    void openingShowsTheStartOrTheFirstChange();
    void foldingHidesRowsButNotFromTheCopy();
    void editsKeepThePlace_data();
    void editsKeepThePlace();

private:
    QTemporaryDir m_folder;
};

void ReportOutlineTest::initTestCase()
{
    WindowDriver::prepare();
    test::answerDialogs();
    QVERIFY(m_folder.isValid());
}

void ReportOutlineTest::cleanup()
{
    test::checkDialogsAnswered();
}

void ReportOutlineTest::findGoesRoundTheMatches_data()
{
    // Keys after the text is typed with the voltage drop chosen (a press
    // chooses its entry): the entry chosen (from 0) and the bar's count
    // after each. Entries 0-2 are lighting, 3 the voltage drop.
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QList<int>>("keys"); // +1 Enter, -1 Shift+Enter, +3 F3, -3 Shift+F3
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QStringList>("counts");
    QTest::newRow("a page's name, Enter goes round")
        << QStringLiteral("照度") << QList<int>{1, 1, 1} << QList<int>{0, 1, 2, 0}
        << QStringList{QStringLiteral("3 件中 1 件目"), QStringLiteral("3 件中 2 件目"),
                       QStringLiteral("3 件中 3 件目"), QStringLiteral("3 件中 1 件目")};
    QTest::newRow("Shift+Enter goes round backwards")
        << QStringLiteral("照度") << QList<int>{-1, -1, -1} << QList<int>{0, 2, 1, 0}
        << QStringList{QStringLiteral("3 件中 1 件目"), QStringLiteral("3 件中 3 件目"),
                       QStringLiteral("3 件中 2 件目"), QStringLiteral("3 件中 1 件目")};
    QTest::newRow("F3 and Shift+F3 as Enter and Shift+Enter")
        << QStringLiteral("照度") << QList<int>{3, 3, -3} << QList<int>{0, 1, 2, 1}
        << QStringList{QStringLiteral("3 件中 1 件目"), QStringLiteral("3 件中 2 件目"),
                       QStringLiteral("3 件中 3 件目"), QStringLiteral("3 件中 2 件目")};
    // A figure of one room only: 奥行 4.5 × 間口 6 = 27.
    QTest::newRow("a figure in one entry's rows")
        << QStringLiteral("6×4.5") << QList<int>{1} << QList<int>{1, 1}
        << QStringList{QStringLiteral("1 件中 1 件目"), QStringLiteral("1 件中 1 件目")};
    QTest::newRow("full-width letters find half-width ones")
        << QStringLiteral("ｌａｍｐ光束") << QList<int>{1} << QList<int>{0, 1}
        << QStringList{QStringLiteral("3 件中 1 件目"), QStringLiteral("3 件中 2 件目")};
    QTest::newRow("only the voltage drop's caption")
        << QStringLiteral("電圧降下 e") << QList<int>{1} << QList<int>{3, 3}
        << QStringList{QStringLiteral("1 件中 1 件目"), QStringLiteral("1 件中 1 件目")};
    // Nothing found: the choice stays where it was.
    QTest::newRow("nothing holds it") << QStringLiteral("存在しない語") << QList<int>{1} << QList<int>{3, 3}
                                      << QStringList{QStringLiteral("見つかりません"),
                                                     QStringLiteral("見つかりません")};
}

void ReportOutlineTest::findGoesRoundTheMatches()
{
    QFETCH(QString, needle);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, chosen);
    QFETCH(QStringList, counts);
    Session s(threeRooms());
    pressVoltageDrop(s);
    QCOMPARE(s.report().entries().size(), std::size_t(4));
    s.key(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(s.findField()->isVisible() && s.findField()->hasFocus());
    typeText(s.findField(), needle);
    const auto check = [&](int step) {
        QCOMPARE(s.chosen(), chosen[step]);
        QCOMPARE(s.findCount(), counts[step]);
        if (counts[step] != QStringLiteral("見つかりません")) {
            QVERIFY(s.chosenInView());
            // The row chosen is one that holds the text.
            const QString shown = QStringList{s.chosenText(), s.list().current().text(1), s.list().current().text(2),
                                              s.list().current().text(3)}
                                      .join(u' ')
                                      .normalized(QString::NormalizationForm_KC)
                                      .toCaseFolded();
            QVERIFY2(shown.contains(needle.normalized(QString::NormalizationForm_KC).toCaseFolded()),
                     qPrintable(shown));
        }
    };
    check(0);
    for (int i = 0; i < keys.size(); ++i) {
        const int key = keys[i];
        s.key(std::abs(key) == 3 ? Qt::Key_F3 : Qt::Key_Return, key < 0 ? Qt::ShiftModifier : Qt::NoModifier);
        check(i + 1);
        // The keyboard stays in the field for the next key.
        QVERIFY(s.findField()->hasFocus());
    }
}

void ReportOutlineTest::findBarFollowsTheListAndEscClosesIt()
{
    Session s(threeRooms());
    pressVoltageDrop(s);
    s.key(Qt::Key_F, Qt::ControlModifier);
    typeText(s.findField(), QStringLiteral("照度"));
    QCOMPARE(s.findCount(), QStringLiteral("3 件中 1 件目"));
    // A removal in the list, the bar still open: its count follows.
    s.clickRow(1);
    s.key(Qt::Key_Delete);
    QTRY_COMPARE(s.findCount(), QStringLiteral("2 件中 2 件目"));
    // The voltage drop chosen, no match: the count alone.
    s.clickRow(2);
    s.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.chosen(), 1);
    QTRY_COMPARE(s.findCount(), QStringLiteral("3 件中 2 件目"));
    s.clickRow(3);
    // A press after the voltage drop: its new entry, a room, goes after the
    // choice and is chosen.
    s.ui().openPage(0);
    s.ui().run({QStringLiteral("Text1=9"), QStringLiteral("Command1")});
    QTRY_COMPARE(s.findCount(), QStringLiteral("4 件中 4 件目"));

    activate(s.window());
    s.findField()->setFocus();
    s.findField()->selectAll();
    typeText(s.findField(), QStringLiteral("電圧"));
    QCOMPARE(s.chosen(), 3);
    s.key(Qt::Key_Escape);
    QVERIFY(!s.findField()->isVisible());
    QVERIFY(s.view()->hasFocus());
    // The list has the keyboard: Up goes on from the entry found.
    QCOMPARE(s.chosen(), 3);
    s.key(Qt::Key_Up);
    QCOMPARE(s.list().current().data(ReportModel::EntryRole).toInt(), 2);
    // Ctrl+F again brings the text back, all of it chosen to type over.
    s.key(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(s.findField()->hasFocus());
    QCOMPARE(s.findField()->selectedText(), QStringLiteral("電圧"));
}

void ReportOutlineTest::marksAreVisitedInTurn()
{
    // A file whose lighting entry (item 1) differs, then presses: a room
    // read in part ("6,5" reads as 6), a clean room, a cable size off its
    // table, and the voltage drop, whose defaults are over 4 %（低圧受電）.
    // The sample's own voltage drop is over that guideline too; its other
    // items carry no mark.
    Session s({});
    openByKeys(s, m_folder.filePath(QStringLiteral("marks.ohmbrel")),
               sampleWithChangedFigures({{1, QStringLiteral("部屋指数")}}));
    // Nothing chosen, so that the presses go to the end.
    activate(s.window());
    s.view()->clearSelection();
    s.view()->setCurrentIndex({});
    s.ui().openPage(0);
    s.ui().run({QStringLiteral("Text1=6,5"), QStringLiteral("Command1")});
    s.ui().run({QStringLiteral("Text1=7"), QStringLiteral("Command1")});
    s.ui().openPage(2);
    s.ui().run({QStringLiteral("Option5"), QStringLiteral("Text22=7"), QStringLiteral("Command4")});
    pressVoltageDrop(s, QStringLiteral("120"));
    const std::size_t count = s.report().entries().size();
    QCOMPARE(count, std::size_t(11));

    // Each marked entry in order: its place in the list, its number as the
    // list shows it (all under the sample's heading 1階), the mark the status
    // line names, and a word of the row chosen, the one that says it.
    struct Stop {
        int entry;
        QString number;
        QString mark;
        QString row;
    };
    const std::vector<Stop> stops = {
        {1, QStringLiteral("1.1"), QStringLiteral("保存時と値が違います"), QStringLiteral("保存時と値が違います")},
        {2, QStringLiteral("1.2"), QStringLiteral("超過"), QStringLiteral("超過")},
        {7, QStringLiteral("1.7"), QStringLiteral("入力の一部だけを読みました"), QStringLiteral("として計算しました")},
        {9, QStringLiteral("1.9"), QStringLiteral("設計値ではありません"), QStringLiteral("設計値ではありません")},
        {10, QStringLiteral("1.10"), QStringLiteral("超過"), QStringLiteral("超過")},
    };
    activate(s.window());
    s.view()->setFocus();
    s.view()->clearSelection();
    s.view()->setCurrentIndex({});
    const auto checkStop = [&](const Stop& stop, int place) {
        QCOMPARE(s.chosen(), stop.entry);
        QVERIFY2(s.chosenText().contains(stop.row), qPrintable(s.chosenText()));
        QVERIFY(s.chosenInView());
        const QString expected =
            QStringLiteral("注意箇所 %1 件中 %2 件目: %3 ").arg(stops.size()).arg(place + 1).arg(stop.number);
        QVERIFY2(s.status().startsWith(expected) && s.status().contains(stop.mark), qPrintable(s.status()));
    };
    // F8 from nothing chosen: each in turn, then round to the first.
    for (std::size_t i = 0; i <= stops.size(); ++i) {
        s.key(Qt::Key_F8);
        checkStop(stops[i % stops.size()], static_cast<int>(i % stops.size()));
    }
    // Shift+F8 from the first: round to the last, and back.
    for (std::size_t i = 0; i < stops.size(); ++i) {
        s.key(Qt::Key_F8, Qt::ShiftModifier);
        const std::size_t at = (stops.size() - 1 - i) % stops.size();
        checkStop(stops[at], static_cast<int>(at));
    }
    // The clean room (8) chosen by hand: F8 goes on to the entry after it.
    s.clickRow(8);
    s.key(Qt::Key_F8);
    checkStop(stops[3], 3);
}

void ReportOutlineTest::noMarkIsSaidSo()
{
    Session s({{QStringLiteral("Text1=5"), QStringLiteral("Command1")},
               {QStringLiteral("Text1=6"), QStringLiteral("Command1")}});
    s.clickRow(1);
    s.key(Qt::Key_F8);
    QCOMPARE(s.status(), QStringLiteral("注意箇所はありません"));
    QCOMPARE(s.chosen(), 1);
    s.key(Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(s.status(), QStringLiteral("注意箇所はありません"));
}

void ReportOutlineTest::openingShowsTheStartOrTheFirstChange_data()
{
    QTest::addColumn<QList<int>>("changed"); // the items whose figures differ
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("said"); // after the path
    QTest::newRow("no entry differs: the start") << QList<int>{} << 0 << QString();
    QTest::newRow("two differ: the first of them")
        << QList<int>{6, 4} << 4 << QStringLiteral(" — 2 件の計算で保存時と値が違います");
    QTest::newRow("one differs") << QList<int>{6} << 6 << QStringLiteral(" — 1 件の計算で保存時と値が違います");
}

void ReportOutlineTest::openingShowsTheStartOrTheFirstChange()
{
    QFETCH(QList<int>, changed);
    QFETCH(int, chosen);
    QFETCH(QString, said);
    // Enough presses that the list scrolls, the last one chosen.
    std::vector<QStringList> presses;
    for (int i = 0; i < 8; ++i)
        presses.push_back({QStringLiteral("Text1=%1").arg(5 + i), QStringLiteral("Command1")});
    Session s(presses);
    QVERIFY(s.view()->verticalScrollBar()->maximum() > 0);
    s.clickRow(7);

    // Each file's first figure after its heading, as the sample writes them.
    const QStringList captions = {{},
                                  QStringLiteral("部屋指数"),
                                  QStringLiteral("電流 I"),
                                  QStringLiteral("電動機容量の総和"),
                                  QStringLiteral("ｻｲｽﾞ"),
                                  QStringLiteral("戸当容量"),
                                  QStringLiteral("戸数 N")};
    QList<std::pair<int, QString>> changes;
    for (int item : changed)
        changes.append({item, captions[item]});
    const QString path = m_folder.filePath(QStringLiteral("opened.ohmbrel"));
    setNextAnswer(QStringLiteral("ReportReplaceUnsaved"), QStringLiteral("保存しない"));
    openByKeys(s, path, sampleWithChangedFigures(changes));
    QCOMPARE(s.status(), QStringLiteral("開きました: ") + QDir::toNativeSeparators(path) + said);
    QCOMPARE(s.chosen(), chosen);
    QVERIFY(s.chosenInView());
    if (changed.isEmpty()) {
        // The first item's title, the list at its top.
        QCOMPARE(s.list().current(), s.list().entry(0));
        QCOMPARE(s.view()->verticalScrollBar()->value(), 0);
    } else {
        QCOMPARE(s.chosenText(), QStringLiteral("保存時と値が違います"));
        // Its title in sight above it.
        QVERIFY(s.view()->viewport()->rect().contains(s.list().entry(chosen).rect()));
    }
}

void ReportOutlineTest::foldingHidesRowsButNotFromTheCopy()
{
    Session s(threeRooms());
    pressVoltageDrop(s);
    const QString copyBefore = reportText(s.report());
    const int rows = s.view()->model()->rowCount();
    const auto childrenOf = [&](int entry) { return s.list().entry(entry).childCount(); };
    const int lightingRows = childrenOf(1);
    QVERIFY(lightingRows > 5);

    // ← on a row of an entry folds it to its title, chosen; → shows it again.
    s.clickRow(1);
    s.key(Qt::Key_Down);
    s.key(Qt::Key_Down);
    QCOMPARE(s.chosen(), 1);
    s.key(Qt::Key_Left);
    QCOMPARE(childrenOf(1), 0);
    QCOMPARE(s.list().current(), s.list().entry(1));
    QCOMPARE(s.list().entry(1).data(ReportModel::CollapsedRole).toBool(), true);
    QCOMPARE(s.view()->model()->rowCount(), rows - lightingRows);
    s.key(Qt::Key_Right);
    QCOMPARE(childrenOf(1), lightingRows);
    QCOMPARE(s.list().current(), s.list().entry(1));

    // Ctrl+← folds every entry, the chosen one still chosen; the copy and
    // the report's text hold every row all the same.
    s.key(Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(s.view()->model()->rowCount(), 4);
    QCOMPARE(s.chosen(), 1);
    QVERIFY(s.chosenInView());
    s.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->text(), copyBefore);
    QCOMPARE(reportText(s.report()), copyBefore);

    // F8 into the folded list shows the voltage drop whole at its 超過,
    // and a find shows the row it found; the others stay folded.
    s.key(Qt::Key_F8);
    QCOMPARE(s.chosen(), 3);
    QVERIFY2(s.chosenText().contains(QStringLiteral("超過")), qPrintable(s.chosenText()));
    QVERIFY(s.chosenInView());
    QCOMPARE(s.list().entry(3).data(ReportModel::CollapsedRole).toBool(), false);
    s.key(Qt::Key_F, Qt::ControlModifier);
    typeText(s.findField(), QStringLiteral("7×4.5"));
    QCOMPARE(s.chosen(), 2);
    QVERIFY2(s.list().current().text(2).contains(QStringLiteral("7×4.5")), qPrintable(s.list().current().text(2)));
    QCOMPARE(s.list().entry(2).data(ReportModel::CollapsedRole).toBool(), false);
    QCOMPARE(s.list().entry(1).data(ReportModel::CollapsedRole).toBool(), true);
    // Back in the list, ← folds it again.
    s.key(Qt::Key_Escape);
    s.key(Qt::Key_Left);
    QCOMPARE(s.view()->model()->rowCount(), 4 + childrenOf(3));
    s.clickRow(3);
    s.key(Qt::Key_Left);
    QCOMPARE(s.view()->model()->rowCount(), 4);

    // A click on the mark before a title shows that entry alone.
    const QRect title = s.list().entry(2).rect();
    QTest::mouseClick(s.view()->viewport(), Qt::LeftButton, {}, QPoint(title.left() + 4, title.center().y()));
    QCOMPARE(childrenOf(2), lightingRows);
    QCOMPARE(childrenOf(1), 0);
    QCOMPARE(s.chosen(), 2);
    // A folded entry stays folded when moved, and a new press comes unfolded.
    s.clickRow(1);
    s.key(Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(s.list().entry(0).data(ReportModel::CollapsedRole).toBool(), true);
    s.ui().openPage(0);
    s.ui().run({QStringLiteral("Text1=9"), QStringLiteral("Command1")});
    // It goes after the chosen (folded) entry.
    QCOMPARE(childrenOf(1), lightingRows);
    QCOMPARE(s.list().entry(0).data(ReportModel::CollapsedRole).toBool(), true);

    // Ctrl+→ shows every entry again.
    s.key(Qt::Key_Right, Qt::ControlModifier);
    for (int entry = 0; entry < 4; ++entry)
        QCOMPARE(s.list().entry(entry).data(ReportModel::CollapsedRole).toBool(), false);
}

void ReportOutlineTest::editsKeepThePlace_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("a rename") << QStringLiteral("rename");
    QTest::newRow("the rename undone and done again") << QStringLiteral("undo");
    QTest::newRow("the entry removed: the next takes its place") << QStringLiteral("remove");
    QTest::newRow("a move down") << QStringLiteral("move");
}

void ReportOutlineTest::editsKeepThePlace()
{
    QFETCH(QString, edit);
    // Twelve lighting entries in a list lower than one entry, entry 6
    // chosen with its title in the middle of the view and its last rows
    // below the view's end.
    std::vector<QStringList> presses;
    for (int i = 0; i < 12; ++i)
        presses.push_back({QStringLiteral("Text1=%1").arg(5 + i), QStringLiteral("Command1")});
    Session s(presses);
    s.window()->resize(s.window()->width(), 360);
    QTRY_VERIFY(s.view()->viewport()->height() < s.list().entry(1).rect().top() - s.list().entry(0).rect().top());
    s.view()->scrollTo(s.rowOf(6, 4), QAbstractItemView::PositionAtBottom);
    QTest::mouseClick(s.view()->viewport(), Qt::LeftButton, {}, s.list().entry(6).rect().center());
    QCOMPARE(s.chosen(), 6);
    const int top = s.list().entry(6).rect().top();
    QVERIFY(top > 0);
    const int scrolled = s.view()->verticalScrollBar()->value();
    const std::uint64_t serial = s.report().entries()[6].serial;
    std::uint64_t chosenSerial = serial;

    const auto rename = [&](const QString& name) {
        s.key(Qt::Key_F2);
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = s.view()->findChild<QLineEdit*>(QStringLiteral("ReportNameEdit"))) && editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        typeText(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(s.view()->hasFocus());
    };
    if (edit == QStringLiteral("rename")) {
        rename(QStringLiteral("2F 倉庫"));
        QCOMPARE(s.report().entries()[6].name, QStringLiteral("2F 倉庫"));
    } else if (edit == QStringLiteral("undo")) {
        rename(QStringLiteral("2F 倉庫"));
        s.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s.report().entries()[6].name, QString());
        QCOMPARE(s.list().entry(6).rect().top(), top);
        s.key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(s.report().entries()[6].name, QStringLiteral("2F 倉庫"));
    } else if (edit == QStringLiteral("remove")) {
        chosenSerial = s.report().entries()[7].serial;
        s.key(Qt::Key_Delete);
        QCOMPARE(s.report().entries()[6].serial, chosenSerial);
    } else {
        s.key(Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(s.report().entries()[7].serial, serial);
        // The entry moved is chosen and its title in sight; the list moves
        // no further than that takes.
        QCOMPARE(s.chosen(), 7);
        QVERIFY(s.view()->viewport()->rect().contains(s.list().entry(7).rect()));
        const int below = s.list().entry(7).rect().top() - s.list().entry(6).rect().top();
        QVERIFY2(s.view()->verticalScrollBar()->value() - scrolled <= below,
                 qPrintable(QStringLiteral("scrolled by %1 for an entry of %2")
                                .arg(s.view()->verticalScrollBar()->value() - scrolled)
                                .arg(below)));
        QVERIFY(s.view()->verticalScrollBar()->value() < s.view()->verticalScrollBar()->maximum());
        return;
    }
    // The same item chosen, at its title, and the title where it was.
    QCOMPARE(s.chosen(), 6);
    QCOMPARE(s.report().entries()[6].serial, chosenSerial);
    QCOMPARE(s.list().current(), s.list().entry(6));
    QCOMPARE(s.list().entry(6).rect().top(), top);
    QCOMPARE(s.view()->verticalScrollBar()->value(), scrolled);
}

QTEST_MAIN(ReportOutlineTest)
#include "report_outline_test.moc"
