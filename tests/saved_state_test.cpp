// SPDX-License-Identifier: GPL-3.0-or-later
// The report's saved state with no window: after each row's edits, what the
// close question says and whether the title marks the report as changed from
// its file. Edits that leave the report as it was kept count as nothing.
#include "report/report.h"
#include "report/saved_state.h"

#include <QTest>

#include <algorithm>

using namespace ohm;

namespace {

const QString kAdded = QStringLiteral("計算書に、印刷も保存もしていない計算が 1 件あります。");
const QString kChanged = QStringLiteral("開いた計算書に、保存時と値が違う計算が 1 件あります。");
const QString kRemoved = QStringLiteral("保存した後に計算書から削除した計算が 1 件あります。");
const QString kReplaced = QStringLiteral("保存した後に計算し直した計算が 1 件あります。");
const QString kFileOnly = QStringLiteral("計算書のファイルに保存していない変更があります。");

QString unsavedOf(const char* what)
{
    return QStringLiteral("計算書の%1の変更を保存していません。").arg(QString::fromUtf8(what));
}

// A press of `block` that read `value` into its one input field.
ReportEntry press(const QString& block, const QString& value, int second)
{
    Sheet sheet;
    sheet.add(SheetHeading{"部屋指数"});
    sheet.add(SheetInput{.caption = "間口 X", .value = value.toStdString(), .unit = "m"});
    return {.time = QDateTime(QDate(2025, 4, 1), QTime(9, 30, second)),
            .block = block,
            .page = QStringLiteral("照度計算"),
            .sheet = sheet,
            .inputs = {.texts = {{"Text1", value.toStdString()}}, .choices = {}}};
}

// What a report file hands the report when it is opened.
struct File {
    ReportHead head;
    std::vector<ReportEntry> items;
};

// 倉庫: a heading 1階, the calculation 事務室 and one without a name. When
// `changed`, computing the last one again gave other figures than the file held.
File sampleFile(bool changed)
{
    File file{.head = {QStringLiteral("倉庫"), QStringLiteral("設計 一郎"), QStringLiteral("2025年4月1日")},
              .items = {}};
    ReportEntry heading{.kind = ReportEntry::Kind::Heading, .name = QStringLiteral("1階")};
    file.items.push_back(heading);
    file.items.push_back(press(QStringLiteral("a"), QStringLiteral("7.2"), 0));
    file.items.back().name = QStringLiteral("事務室");
    file.items.push_back(press(QStringLiteral("b"), QStringLiteral("150"), 1));
    if (changed)
        file.items.back().changedFigures = QStringList{QStringLiteral("間口 X: 140 m → 150 m")};
    return file;
}

std::size_t entriesShowingChangedFigures(const Report& report)
{
    return static_cast<std::size_t>(std::count_if(report.entries().begin(), report.entries().end(),
                                                  [](const ReportEntry& e) { return !e.changedFigures.isEmpty(); }));
}

// Runs "add; rename 1 ポンプ室; undo" and the like on the report; `file` is
// what opening its file gives, kept up with each save.
void run(Report& report, File& file, const QString& steps)
{
    int second = 10;
    for (const QString& step : steps.split(u';', Qt::SkipEmptyParts)) {
        const QStringList word = step.split(u' ', Qt::SkipEmptyParts);
        const auto at = [&](int i) { return static_cast<std::size_t>(word.value(i).toInt()); };
        const QString& verb = word.constFirst();
        if (verb == u"add") {
            QVERIFY(report.add(press(QStringLiteral("c"), QString::number(second), second)));
            ++second;
        } else if (verb == u"delete") {
            report.remove(at(1));
        } else if (verb == u"clear") {
            report.clear();
        } else if (verb == u"rename") {
            report.rename(at(1), word.value(2));
        } else if (verb == u"heading") {
            report.insertHeading(at(1), word.value(2));
        } else if (verb == u"move") {
            report.move(at(1), at(2));
        } else if (verb == u"project") {
            report.setHead({word.value(1), report.head().designer, report.head().date});
        } else if (verb == u"replace") {
            const ReportEntry& old = report.entries()[at(1)];
            QVERIFY(report.replace(at(1), press(old.block, QStringLiteral("99"), second++)));
        } else if (verb == u"recompute") {
            // Other inputs, pressed at the very moment of the old press.
            const ReportEntry& old = report.entries()[at(1)];
            ReportEntry again = press(old.block, QStringLiteral("99"), 0);
            again.time = old.time;
            QVERIFY(report.replace(at(1), std::move(again)));
        } else if (verb == u"undo") {
            QVERIFY(report.undoStack().canUndo());
            report.undoStack().undo();
        } else if (verb == u"redo") {
            QVERIFY(report.undoStack().canRedo());
            report.undoStack().redo();
        } else if (verb == u"print") {
            report.markSaved();
        } else if (verb == u"save") {
            report.markFileSaved();
            file = {report.head(), report.entries()};
        } else if (verb == u"open") {
            report.load(file.head, file.items);
        } else if (verb == u"new") {
            report.load(Report().head(), {});
            report.forgetFile();
            file = {};
        } else {
            QFAIL(qPrintable(QStringLiteral("no step \"%1\"").arg(step)));
        }
    }
}

} // namespace

class SavedStateTest : public QObject {
    Q_OBJECT
private slots:
    void editsOfAnOpenedFile_data();
    void editsOfAnOpenedFile();
};

void SavedStateTest::editsOfAnOpenedFile_data()
{
    QTest::addColumn<bool>("changed");      // the file opened with changed figures on its last entry
    QTest::addColumn<QString>("steps");     // after the file is opened
    QTest::addColumn<QStringList>("lines"); // what the close question says
    QTest::addColumn<bool>("marked");       // the title's mark: not what the file holds
    QTest::addColumn<int>("changedLeft");   // entries still saying 保存時と値が違います

    QTest::newRow("opened as it is") << false << "" << QStringList() << false << 0;
    QTest::newRow("add") << false << "add" << QStringList{kAdded} << true << 0;
    QTest::newRow("add then delete") << false << "add; delete 3" << QStringList() << false << 0;
    QTest::newRow("rename") << false << "rename 1 ポンプ室" << QStringList{unsavedOf("名称")} << true << 0;
    QTest::newRow("rename and rename back")
        << false << "rename 1 ポンプ室; rename 1 事務室" << QStringList() << false << 0;
    QTest::newRow("heading inserted") << false << "heading 0 2階" << QStringList{unsavedOf("見出し")} << true << 0;
    QTest::newRow("heading inserted and removed") << false << "heading 0 2階; delete 0" << QStringList() << false << 0;
    QTest::newRow("heading renamed and back") << false << "rename 0 2階; rename 0 1階" << QStringList() << false << 0;
    QTest::newRow("move") << false << "move 1 2" << QStringList{unsavedOf("順序")} << true << 0;
    QTest::newRow("move and move back") << false << "move 1 2; move 2 1" << QStringList() << false << 0;
    QTest::newRow("move round and back") << false << "move 0 2; move 0 2; move 0 2" << QStringList() << false << 0;
    QTest::newRow("delete") << false << "delete 2" << QStringList{kRemoved} << true << 0;
    QTest::newRow("replace") << false << "replace 1" << QStringList{kReplaced} << true << 0;
    // Told by its inputs, not by the moment of the press.
    QTest::newRow("replace at the same moment") << false << "recompute 1" << QStringList{kReplaced} << true << 0;
    QTest::newRow("replace undone") << false << "replace 1; undo" << QStringList() << false << 0;
    QTest::newRow("head typed") << false << "project 倉庫2" << QStringList{unsavedOf("件名")} << true << 0;
    // Not merged into one step of undo: the rename between them parts them.
    QTest::newRow("head typed and typed back")
        << false << "project 倉庫2; rename 1 X; project 倉庫; rename 1 事務室" << QStringList() << false << 0;
    QTest::newRow("edits undone back to the file")
        << false << "add; rename 1 X; heading 0 2階; move 1 2; undo; undo; undo; undo" << QStringList() << false << 0;
    QTest::newRow("clear undone") << false << "clear; undo" << QStringList() << false << 0;
    // Emptied, a report of a file still differs from what its file holds,
    // and the head of an empty report is kept in its file too.
    QTest::newRow("cleared") << false << "clear"
                             << QStringList{QStringLiteral("保存した後に計算書から削除した計算が 2 件あります。"),
                                            unsavedOf("見出し")}
                             << true << 0;
    QTest::newRow("each deleted") << false << "delete 2; delete 1; delete 0"
                                  << QStringList{QStringLiteral("保存した後に計算書から削除した計算が 2 件あります。"),
                                                 unsavedOf("見出し")}
                                  << true << 0;
    QTest::newRow("cleared and saved") << false << "clear; save" << QStringList() << false << 0;
    QTest::newRow("empty file, head typed")
        << false << "clear; save; project 倉庫2" << QStringList{unsavedOf("件名")} << true << 0;

    QTest::newRow("file save") << false << "add; save" << QStringList() << false << 0;
    QTest::newRow("undo past a file save") << false << "add; save; undo" << QStringList{kRemoved} << true << 0;
    QTest::newRow("undo past a file save and redo") << false << "add; save; undo; redo" << QStringList() << false << 0;
    // A print keeps the report for a close, but not in its file.
    QTest::newRow("print") << false << "add; print" << QStringList{kFileOnly} << true << 0;
    QTest::newRow("print then rename") << false << "add; print; rename 1 X" << QStringList{unsavedOf("名称")} << true
                                       << 0;
    QTest::newRow("print, rename, undo") << false << "add; print; rename 1 X; undo" << QStringList{kFileOnly} << true
                                         << 0;
    QTest::newRow("print, undo past it") << false << "add; print; undo" << QStringList() << false << 0;
    QTest::newRow("print then file save") << false << "add; print; save" << QStringList() << false << 0;
    QTest::newRow("reopened after a save") << false << "add; save; open" << QStringList() << false << 0;
    QTest::newRow("reopened, changes let go") << false << "add; rename 1 X; open" << QStringList() << false << 0;
    QTest::newRow("reopened, then add") << false << "add; save; open; add" << QStringList{kAdded} << true << 0;
    // A new report belongs to no file: only what a close would lose counts.
    QTest::newRow("new report") << false << "new" << QStringList() << false << 0;
    // An empty report of no file has nothing to keep, whatever its head says.
    QTest::newRow("new report, head typed") << false << "new; project 倉庫2" << QStringList() << false << 0;
    QTest::newRow("new report, a press") << false << "new; add" << QStringList{kAdded} << false << 0;
    QTest::newRow("new report, printed") << false << "new; add; print" << QStringList() << false << 0;
    QTest::newRow("new report, printed, one deleted")
        << false << "new; add; add; print; delete 1" << QStringList{kRemoved} << false << 0;

    QTest::newRow("changed figures") << true << "" << QStringList{kChanged} << true << 1;
    QTest::newRow("changed figures, printed") << true << "print" << QStringList{kChanged} << true << 1;
    QTest::newRow("changed figures, saved") << true << "save" << QStringList() << false << 0;
    QTest::newRow("changed figures, reopened unsaved") << true << "open" << QStringList{kChanged} << true << 1;
    QTest::newRow("changed figures, saved and reopened") << true << "save; open" << QStringList() << false << 0;
    // Gone from the report, its figures no longer tell it from the file; its delete does.
    QTest::newRow("changed entry deleted") << true << "delete 2" << QStringList{kRemoved} << true << 0;
    QTest::newRow("changed entry deleted, undone") << true << "delete 2; undo" << QStringList{kChanged} << true << 1;
    QTest::newRow("changed entry recomputed") << true << "replace 2" << QStringList{kReplaced} << true << 0;
    QTest::newRow("changed entry recomputed, undone")
        << true << "replace 2; undo" << QStringList{kChanged} << true << 1;
    // The undo commands hold the entry as it opened; the file holds the figures of now.
    QTest::newRow("undo past a save brings no changed figures back")
        << true << "rename 2 X; save; undo" << QStringList{unsavedOf("名称")} << true << 0;
    QTest::newRow("undo of a delete past a save") << true << "delete 2; save; undo" << QStringList{kAdded} << true << 0;
    QTest::newRow("undo of a recompute past a save")
        << true << "replace 2; save; undo" << QStringList{kReplaced} << true << 0;
}

void SavedStateTest::editsOfAnOpenedFile()
{
    QFETCH(bool, changed);
    QFETCH(QString, steps);
    QFETCH(QStringList, lines);
    QFETCH(bool, marked);
    QFETCH(int, changedLeft);

    File file = sampleFile(changed);
    Report report;
    // Asked at every change, as the window's title and status line ask, so
    // that an answer kept past a change would show.
    const auto ask = [&] { report.savedState().unsaved(); };
    QObject::connect(&report, &Report::entriesChanged, ask);
    QObject::connect(&report, &Report::headChanged, ask);
    report.load(file.head, file.items);
    run(report, file, steps);
    if (QTest::currentTestFailed())
        return;

    const SavedState::Unsaved& unsaved = report.savedState().unsaved();
    QCOMPARE(unsaved.lines(), lines);
    QCOMPARE(unsaved.closeWouldLose, !lines.isEmpty());
    QCOMPARE(unsaved.fileModified, marked);
    QCOMPARE(entriesShowingChangedFigures(report), static_cast<std::size_t>(changedLeft));
    QCOMPARE(unsaved.changedFigures, static_cast<std::size_t>(changedLeft));
}

QTEST_GUILESS_MAIN(SavedStateTest)
#include "saved_state_test.moc"
