// SPDX-License-Identifier: GPL-3.0-or-later
// The report's item model as a view sees it: one flat list of a title row per
// entry and the entry's sheet rows, kept in step with the report by inserting,
// removing and resetting rows, checked throughout by Qt's model tester.
#include "report/report.h"
#include "report/report_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ohm;

namespace {

// A block's sheet: its heading (the entry's title), an input, a rounded
// result and a note.
Sheet lightingSheet()
{
    Sheet sheet;
    sheet.add(SheetHeading{"部屋指数"});
    sheet.add(SheetInput{.caption = "間口 X", .value = "7.2", .unit = "m"});
    sheet.add(SheetResult{.caption = "面積 A",
                          .formula = "X×Y",
                          .substituted = "7.2×4.5",
                          .value = "32.4",
                          .unit = "m²",
                          .rounding = Rounding::Area});
    sheet.add(SheetNote{.text = "器具は 18 本"});
    return sheet;
}

// No heading: the title is the page's alone, and every row shows.
Sheet tableSheet()
{
    Sheet sheet;
    sheet.add(SheetInput{.caption = "電流 I", .value = "150", .unit = "A"});
    sheet.add(SheetLookup{.caption = "ﾒｲﾝSW", .value = "225", .unit = "A", .rule = "I < 225 A → 225 A"});
    return sheet;
}

Sheet dropSheet()
{
    Sheet sheet;
    sheet.add(SheetHeading{"電圧降下"});
    sheet.add(SheetResult{.caption = "電圧降下 e", .formula = "K×L×I/(1000×A)", .substituted = "…", .value = "4.45"});
    return sheet;
}

QString cell(const ReportModel& model, int row, int column)
{
    return model.index(row, column).data().toString();
}

// Each row as "entry:place", the title's place -1.
QStringList places(const ReportModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        out << QStringLiteral("%1:%2")
                   .arg(index.data(ReportModel::EntryRole).toInt())
                   .arg(index.data(ReportModel::SheetRowRole).toInt());
    }
    return out;
}

} // namespace

class ReportModelTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheReport();
    void figuresChangeInPlace();
    void followsEditsAndTheirUndo();
    void unsavedCountsNamesHeadingsAndOrder_data();
    void unsavedCountsNamesHeadingsAndOrder();
};

void ReportModelTest::followsTheReport()
{
    Report report;
    report.add({.time = QDateTime::currentDateTime(), .block = "a", .page = "照度計算", .sheet = lightingSheet()});
    ReportModel model(report); // made after the first entry, as the window may be
    auto tester = std::make_unique<QAbstractItemModelTester>(&model,
                                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    report.add({.time = QDateTime::currentDateTime(), .block = "b", .page = "動力・電線", .sheet = tableSheet()});
    report.add({.time = QDateTime::currentDateTime(), .block = "c", .page = "電圧降下", .sheet = dropSheet()});
    // An append tells of its own rows only.
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted[0].at(1).toInt(), 4);
    QCOMPARE(inserted[0].at(2).toInt(), 6);
    QCOMPARE(inserted[1].at(1).toInt(), 7);
    QCOMPARE(inserted[1].at(2).toInt(), 8);
    QCOMPARE(places(model), (QStringList{"0:-1", "0:0", "0:1", "0:2", "1:-1", "1:0", "1:1", "2:-1", "2:0"}));

    // The title spans the row; the heading it took is not repeated.
    const QString time = report.entries()[0].time.toString(QStringLiteral("HH:mm:ss"));
    QCOMPARE(cell(model, 0, 0), QStringLiteral("1. 照度計算 — 部屋指数（計算 %1）").arg(time));
    QVERIFY(model.index(0, 0).data(ReportModel::SpansRole).toBool());
    QCOMPARE(cell(model, 1, 0), QStringLiteral("間口 X"));
    QVERIFY(!model.index(1, 0).data(ReportModel::SpansRole).toBool());
    QCOMPARE(
        (QStringList{cell(model, 2, 0), cell(model, 2, 1), cell(model, 2, 2), cell(model, 2, 3), cell(model, 2, 4)}),
        (QStringList{"面積 A", "X×Y", "7.2×4.5", "32.40", "m²"}));
    QCOMPARE(cell(model, 3, 0), QStringLiteral("→ 器具は 18 本"));
    QVERIFY(model.index(3, 0).data(ReportModel::SpansRole).toBool());
    QVERIFY(cell(model, 4, 0).startsWith(QStringLiteral("2. 動力・電線（計算 ")));
    QCOMPARE(cell(model, 6, 1), QStringLiteral("表"));
    QCOMPARE(cell(model, 6, 2), QStringLiteral("I < 225 A → 225 A"));

    // Removing the middle entry removes its rows, and the last one's number
    // follows, told as a change of the rows after them. (The tester holds
    // that the row after a removal keeps its data, which a numbered title
    // does not: it watches the rest.)
    tester.reset();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    report.remove(1);
    tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0].at(0).toModelIndex().row(), 4);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed[0].at(1).toInt(), 4);
    QCOMPARE(removed[0].at(2).toInt(), 6);
    QCOMPARE(places(model), (QStringList{"0:-1", "0:0", "0:1", "0:2", "1:-1", "1:0"}));
    QVERIFY(cell(model, 4, 0).startsWith(QStringLiteral("2. 電圧降下 — 電圧降下（計算 ")));
    QCOMPARE(model.entryOf(model.index(5, 3)), 1);
    QCOMPARE(model.titleOf(1).row(), 4);
    QCOMPARE(model.lastRowOf(0).row(), 3);
    QCOMPARE(model.lastRowOf(1).row(), 5);

    // Appended after a removal, an entry goes on at the end.
    report.add({.time = QDateTime::currentDateTime(), .block = "b", .page = "動力・電線", .sheet = tableSheet()});
    QCOMPARE(places(model), (QStringList{"0:-1", "0:0", "0:1", "0:2", "1:-1", "1:0", "2:-1", "2:0", "2:1"}));
    QCOMPARE(cell(model, 8, 3), QStringLiteral("225"));

    report.clear();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.entryCount(), 0);
    report.add({.time = QDateTime::currentDateTime(), .block = "c", .page = "電圧降下", .sheet = dropSheet()});
    QCOMPARE(places(model), (QStringList{"0:-1", "0:0"}));
}

void ReportModelTest::figuresChangeInPlace()
{
    Report report;
    ReportModel model(report);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    report.add({.time = QDateTime::currentDateTime(), .block = "a", .page = "照度計算", .sheet = lightingSheet()});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QCOMPARE(cell(model, 2, 3), QStringLiteral("32.40"));
    report.setFigures(Figures::Exact);
    QCOMPARE(cell(model, 2, 3), QStringLiteral("32.4"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(reset.size(), 0);
    report.setFigures(Figures::Exact); // no change, nothing to tell
    QCOMPARE(changed.size(), 1);
}

void ReportModelTest::followsEditsAndTheirUndo()
{
    Report report;
    ReportModel model(report);
    const QDateTime time = QDateTime::currentDateTime();
    report.add({.time = time, .block = "a", .page = "照度計算", .sheet = lightingSheet()});
    report.add({.time = time, .block = "b", .page = "動力・電線", .sheet = tableSheet()});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // A heading is one spanning row; the items after it are numbered as its
    // section's, those before it as before the first heading.
    report.insertHeading(1, QStringLiteral("1階\t東"));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0].at(1).toInt(), 4);
    QCOMPARE(inserted[0].at(2).toInt(), 4);
    QCOMPARE(places(model), (QStringList{"0:-1", "0:0", "0:1", "0:2", "1:-1", "2:-1", "2:0", "2:1"}));
    QCOMPARE(cell(model, 4, 0), QStringLiteral("1. 1階 東"));
    QVERIFY(model.index(4, 0).data(ReportModel::HeadingRole).toBool());
    QVERIFY(model.index(4, 0).data(ReportModel::SpansRole).toBool());
    QVERIFY(cell(model, 5, 0).startsWith(QStringLiteral("1.1 動力・電線（計算 ")));

    // Renamed through the model's edit role: the title row only. (The tester
    // watches this one; it holds that the rows beside a move or an insert
    // keep their data, which numbered titles do not.)
    auto tester = std::make_unique<QAbstractItemModelTester>(&model,
                                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsEditable));
    QVERIFY(model.setData(model.index(0, 0), QStringLiteral("1F 事務室")));
    QCOMPARE(model.index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("1F 事務室"));
    QVERIFY(cell(model, 0, 0).startsWith(QStringLiteral("0.1 1F 事務室 — 照度計算 — 部屋指数（計算 ")));

    tester.reset();
    // A move is one move of the item's rows; its serial is found where it went.
    const std::uint64_t first = report.entries()[0].serial;
    report.move(0, 2);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved[0].at(1).toInt(), 0);
    QCOMPARE(moved[0].at(2).toInt(), 3);
    QCOMPARE(moved[0].at(4).toInt(), 8);
    QCOMPARE(places(model), (QStringList{"0:-1", "1:-1", "1:0", "1:1", "2:-1", "2:0", "2:1", "2:2"}));
    QCOMPARE(cell(model, 0, 0), QStringLiteral("1. 1階 東"));
    QCOMPARE(report.indexOfSerial(first), std::optional<std::size_t>(2));
    report.move(2, 0);
    QCOMPARE(places(model), (QStringList{"0:-1", "0:0", "0:1", "0:2", "1:-1", "2:-1", "2:0", "2:1"}));

    // A replace with fewer rows removes only those; the name and serial stay.
    QVERIFY(report.replace(0, {.time = time, .block = "a", .page = "照度計算", .sheet = dropSheet()}));
    QVERIFY(!report.replace(1, {.time = time, .block = "a", .page = "照度計算", .sheet = dropSheet()}));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed[0].at(1).toInt(), 2);
    QCOMPARE(removed[0].at(2).toInt(), 3);
    QCOMPARE(report.entries()[0].name, QStringLiteral("1F 事務室"));
    QCOMPARE(report.entries()[0].serial, first);
    QCOMPARE(places(model), (QStringList{"0:-1", "0:0", "1:-1", "2:-1", "2:0", "2:1"}));

    // Each undo puts the rows back as they were, without a reset.
    const QStringList steps[] = {
        {"0:-1", "0:0", "0:1", "0:2", "1:-1", "2:-1", "2:0", "2:1"}, // the replace
        {"0:-1", "1:-1", "1:0", "1:1", "2:-1", "2:0", "2:1", "2:2"}, // the move back
        {"0:-1", "0:0", "0:1", "0:2", "1:-1", "2:-1", "2:0", "2:1"}, // the move
    };
    for (const QStringList& step : steps) {
        report.undoStack().undo();
        QCOMPARE(places(model), step);
    }
    report.undoStack().undo(); // the rename
    QVERIFY(cell(model, 0, 0).startsWith(QStringLiteral("0.1 照度計算 — 部屋指数（計算 ")));
    QCOMPARE(reset.size(), 0);

    // A remove and a clear come back by undo, as rows inserted.
    report.remove(0);
    report.clear();
    QCOMPARE(model.rowCount(), 0);
    report.undoStack().undo();
    QCOMPARE(places(model), (QStringList{"0:-1", "1:-1", "1:0", "1:1"}));
    report.undoStack().undo();
    QCOMPARE(places(model), (QStringList{"0:-1", "0:0", "0:1", "0:2", "1:-1", "2:-1", "2:0", "2:1"}));
    QCOMPARE(report.indexOfSerial(first), std::optional<std::size_t>(0));
}

void ReportModelTest::unsavedCountsNamesHeadingsAndOrder_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("lines"); // what the close prompt says after it
    const QString arrangement = QStringLiteral("計算書の%1の変更を保存していません。");
    QTest::newRow("nothing") << "" << QStringList();
    QTest::newRow("rename") << "rename" << QStringList{arrangement.arg("名称")};
    QTest::newRow("heading") << "heading" << QStringList{arrangement.arg("見出し")};
    QTest::newRow("move") << "move" << QStringList{arrangement.arg("順序")};
    QTest::newRow("rename and move") << "rename move" << QStringList{arrangement.arg("名称・順序")};
    QTest::newRow("remove") << "remove" << QStringList{"保存した後に計算書から削除した計算が 1 件あります。"};
    QTest::newRow("replace") << "replace" << QStringList{"保存した後に計算し直した計算が 1 件あります。"};
    QTest::newRow("head") << "head" << QStringList{"計算書の件名の変更を保存していません。"};
}

void ReportModelTest::unsavedCountsNamesHeadingsAndOrder()
{
    QFETCH(QString, change);
    QFETCH(QStringList, lines);
    Report report;
    // An empty report has nothing to keep; a heading alone the user typed has.
    report.insertHeading(0, QStringLiteral("1階"));
    QVERIFY(report.hasUnsavedChanges());
    report.undoStack().undo();
    QVERIFY(!report.hasUnsavedChanges());

    const QDateTime time = QDateTime::currentDateTime();
    report.add({.time = time, .block = "a", .page = "照度計算", .sheet = lightingSheet()});
    report.add({.time = time, .block = "b", .page = "動力・電線", .sheet = tableSheet()});
    report.markSaved();
    const int saved = report.undoStack().index();
    for (const QString& step : change.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("rename"))
            report.rename(1, QStringLiteral("ポンプ室"));
        else if (step == QLatin1String("heading"))
            report.insertHeading(0, QStringLiteral("1階"));
        else if (step == QLatin1String("move"))
            report.move(0, 1);
        else if (step == QLatin1String("remove"))
            report.remove(0);
        else if (step == QLatin1String("replace"))
            report.replace(0, {.time = time.addSecs(5), .block = "a", .page = "照度計算", .sheet = dropSheet()});
        else if (step == QLatin1String("head"))
            report.setHead({QStringLiteral("倉庫"), report.head().designer, report.head().date});
    }
    QCOMPARE(report.describeUnsaved(), lines);
    QCOMPARE(report.hasUnsavedChanges(), !lines.isEmpty());
    // Undone back to the save, nothing is unsaved.
    report.undoStack().setIndex(saved);
    QCOMPARE(report.describeUnsaved(), QStringList());
}

QTEST_GUILESS_MAIN(ReportModelTest)
#include "report_model_test.moc"
