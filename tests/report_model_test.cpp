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

QTEST_GUILESS_MAIN(ReportModelTest)
#include "report_model_test.moc"
