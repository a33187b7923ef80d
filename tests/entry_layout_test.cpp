// SPDX-License-Identifier: GPL-3.0-or-later
// An entry's rows laid out once: the kinds an item of each shape gives, the
// texts they say in either figure mode, and the window's model, the text copy,
// the HTML copy and the PDF (read back with poppler's pdftotext) saying those
// same texts in the same order.
#include "report/entry_layout.h"
#include "report/report.h"
#include "report/report_document.h"
#include "report/report_model.h"
#include "support/pdf_text.h"
#include "values/field_values.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace ohm;
using ohm::test::pdfText;

namespace {

const QDateTime kPressed(QDate(2026, 4, 1), QTime(10, 42, 7));

// A lighting press: the room's heading (the title's end), an input typed as
// "5,200" with the note on how it was read, a rounded result, a later
// heading, a figure from a table (markup-like text in its rule) and a note
// holding figures, rounded and exact.
Sheet lightingSheet()
{
    Sheet sheet;
    sheet.title("照度計算");
    sheet.add(SheetHeading{"部屋指数"});
    sheet.add(SheetInput{.caption = "LAMP光束 F", .value = "5", .unit = "lm"});
    sheet.note(readingRemark("5,200", "lm"));
    sheet.add(SheetResult{.caption = "面積 A",
                          .formula = "X×Y",
                          .substituted = "7.2×4.5",
                          .value = "32.4",
                          .unit = "m²",
                          .rounding = Rounding::Area});
    sheet.add(SheetHeading{"照度の計算"});
    sheet.add(SheetLookup{.caption = "ﾒｲﾝSW", .value = "225", .unit = "A", .rule = "I < 225 A → 225 A"});
    sheet.note("e = 4.45 V > 4 V", "e = 4.4512 V > 4 V");
    return sheet;
}

// A sheet of the kinds named, one row each: "heading input result".
Sheet sheetOf(const QString& kinds)
{
    Sheet sheet;
    for (const QString& kind : kinds.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (kind == QStringLiteral("heading"))
            sheet.add(SheetHeading{"見出し"});
        else if (kind == QStringLiteral("input"))
            sheet.add(SheetInput{.caption = "電流 I", .value = "150", .unit = "A"});
        else if (kind == QStringLiteral("result"))
            sheet.add(SheetResult{.caption = "e", .formula = "K×L", .substituted = "1×2", .value = "2"});
        else if (kind == QStringLiteral("lookup"))
            sheet.add(SheetLookup{.caption = "SW", .value = "225", .unit = "A", .rule = "表の行"});
        else if (kind == QStringLiteral("note"))
            sheet.note("注");
    }
    return sheet;
}

QString kindName(EntryRow::Kind kind)
{
    using K = EntryRow::Kind;
    switch (kind) {
    case K::Heading:
        return QStringLiteral("Heading");
    case K::Title:
        return QStringLiteral("Title");
    case K::TitleHeading:
        return QStringLiteral("TitleHeading");
    case K::SheetHeading:
        return QStringLiteral("SheetHeading");
    case K::Input:
        return QStringLiteral("Input");
    case K::Result:
        return QStringLiteral("Result");
    case K::Lookup:
        return QStringLiteral("Lookup");
    case K::Note:
        return QStringLiteral("Note");
    case K::ChangedHead:
        return QStringLiteral("ChangedHead");
    case K::Changed:
        return QStringLiteral("Changed");
    }
    return QStringLiteral("?");
}

// A report of: a heading of its own, then the lighting press named, opened
// from a file whose figures differed in two places.
void fill(Report& report)
{
    std::vector<ReportEntry> items(2);
    items[0] = {.kind = ReportEntry::Kind::Heading, .name = QStringLiteral("1階 <事務所>")};
    items[1] = {.name = QStringLiteral("1F 事務室"),
                .time = kPressed,
                .block = QStringLiteral("lighting"),
                .page = QStringLiteral("照度計算"),
                .sheet = lightingSheet(),
                .changedFigures = {QStringLiteral("面積 A: 32.5 → 32.40"), QStringLiteral("部屋指数: 0.99 → 0.98")}};
    report.load({.project = QStringLiteral("第二倉庫"), .designer = {}, .date = {}}, std::move(items));
}

QStringList cellsOf(const EntryRow& row)
{
    QStringList cells;
    for (int column = 0; column < EntryRow::ColumnCount; ++column)
        cells << row.cell(static_cast<EntryRow::Column>(column));
    return cells;
}

// Finds each of `pieces` in `text` after the one before it; the first missing, or empty.
QString missingInOrder(const QString& text, const QStringList& pieces)
{
    qsizetype from = 0;
    for (const QString& piece : pieces) {
        const qsizetype at = text.indexOf(piece, from);
        if (at < 0)
            return piece;
        from = at + piece.size();
    }
    return {};
}

} // namespace

class EntryLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void texts_data();
    void texts();
    void outputsAgree_data();
    void outputsAgree();
};

void EntryLayoutTest::kinds_data()
{
    QTest::addColumn<QString>("sheet"); // the kinds of its rows, sheetOf
    QTest::addColumn<int>("changed");   // figures that differ from the file's
    QTest::addColumn<QString>("table"); // the kinds laid out for the window and the pages
    QTest::addColumn<QString>("copy");  // for the copies
    // clang-format off
    QTest::newRow("the title takes a lone heading")
        << "heading input result note" << 0
        << "Title Input Result Note" << "Title TitleHeading Input Result Note";
    QTest::newRow("no heading: every row under the title")
        << "input lookup" << 0 << "Title Input Lookup" << "Title Input Lookup";
    // The lighting sheet: 部屋指数, then 照度の計算, under the title 照度計算.
    QTest::newRow("a sheet in parts keeps every heading")
        << "heading input heading result" << 0
        << "Title TitleHeading Input SheetHeading Result" << "Title TitleHeading Input SheetHeading Result";
    QTest::newRow("a heading later only")
        << "input heading result" << 0 << "Title Input SheetHeading Result" << "Title Input SheetHeading Result";
    QTest::newRow("changed figures under the sheet's rows")
        << "heading result" << 2
        << "Title Result ChangedHead Changed Changed" << "Title TitleHeading Result ChangedHead Changed Changed";
    QTest::newRow("an empty sheet: the title alone") << "" << 0 << "Title" << "Title";
    QTest::newRow("a heading of the report") << "(heading)" << 0 << "Heading" << "Heading";
    // clang-format on
}

void EntryLayoutTest::kinds()
{
    QFETCH(QString, sheet);
    QFETCH(int, changed);
    QFETCH(QString, table);
    QFETCH(QString, copy);
    ReportEntry entry{
        .time = kPressed, .block = QStringLiteral("b"), .page = QStringLiteral("頁"), .sheet = sheetOf(sheet)};
    if (sheet == QStringLiteral("(heading)"))
        entry = {.kind = ReportEntry::Kind::Heading, .name = QStringLiteral("1階")};
    for (int i = 0; i < changed; ++i)
        entry.changedFigures << QStringLiteral("図 %1: 1 → 2").arg(i);
    Report report;
    report.load({}, {entry});
    for (const auto& [which, expected] : {std::pair{EntryRows::Table, table}, std::pair{EntryRows::Copy, copy}}) {
        for (Figures figures : {Figures::Rounded, Figures::Exact}) {
            const EntryLayout layout(report, 0, which, figures);
            const std::vector<EntryRow> rows = layout.rows();
            QStringList kinds;
            for (const EntryRow& row : rows)
                kinds << kindName(row.kind());
            QCOMPARE(kinds.join(QLatin1Char(' ')), expected);
            // The count and the kinds a model asks for without the texts are the rows' own.
            QCOMPARE(layout.size(), static_cast<int>(rows.size()));
            for (int at = 0; at < layout.size(); ++at)
                QCOMPARE(kindName(layout.kind(at)), kinds[at]);
        }
    }
}

void EntryLayoutTest::texts_data()
{
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QStringList>("rows"); // each row of the copy as "Kind: text | cell | cell …"
    const QString remark = QString::fromStdString(readingRemark("5,200", "lm"));
    const auto rows = [&](const QString& area, const QString& note) {
        return QStringList{
            "Title: 1.1 1F 事務室 — 照度計算（計算 10:42:07）",
            "TitleHeading: 部屋指数",
            // An input's formula column says 入力値; its line has no formula to give.
            "Input: LAMP光束 F = 5 lm | LAMP光束 F | 入力値 |  | 5 | lm",
            "Note: → " + remark,
            "Result: 面積 A = X×Y = 7.2×4.5 = " + area + " m² | 面積 A | X×Y | 7.2×4.5 | " + area + " | m²",
            "SheetHeading: 照度の計算",
            "Lookup: ﾒｲﾝSW = 225 A（I < 225 A → 225 A） | ﾒｲﾝSW | 表 | I < 225 A → 225 A | 225 | A",
            "Note: → " + note,
            "ChangedHead: 保存時と値が違います",
            "Changed: 面積 A: 32.5 → 32.40",
            "Changed: 部屋指数: 0.99 → 0.98",
        };
    };
    QTest::newRow("rounded") << false << rows(QStringLiteral("32.40"), QStringLiteral("e = 4.45 V > 4 V"));
    QTest::newRow("exact") << true << rows(QStringLiteral("32.4"), QStringLiteral("e = 4.4512 V > 4 V"));
}

void EntryLayoutTest::texts()
{
    QFETCH(bool, exact);
    QFETCH(QStringList, rows);
    Report report;
    fill(report);
    const Figures figures = exact ? Figures::Exact : Figures::Rounded;
    QCOMPARE(EntryLayout(report, 0, EntryRows::Copy, figures).row(0).text(), QStringLiteral("1. 1階 <事務所>"));
    QStringList said;
    for (const EntryRow& row : EntryLayout(report, 1, EntryRows::Copy, figures).rows()) {
        QString line = kindName(row.kind()) + QStringLiteral(": ") + row.text();
        if (!row.spans())
            line += QStringLiteral(" | ") + cellsOf(row).join(QStringLiteral(" | "));
        said << line;
    }
    QCOMPARE(said, rows);
    // A page sets the time apart at the right, and the title again where the entry goes on.
    const EntryRow title = EntryLayout(report, 1, EntryRows::Table, figures).row(0);
    QCOMPARE(title.heading(), QStringLiteral("1.1 1F 事務室 — 照度計算"));
    QCOMPARE(title.time(), QStringLiteral("計算 10:42:07"));
    QCOMPARE(title.continuedHeading(), QStringLiteral("1.1 1F 事務室 — 照度計算（続き）"));
}

void EntryLayoutTest::outputsAgree_data()
{
    QTest::addColumn<bool>("exact");
    QTest::newRow("rounded") << false;
    QTest::newRow("exact") << true;
}

void EntryLayoutTest::outputsAgree()
{
    // Every output of the same report says each row's texts, in order, and in
    // the report's figure mode: the window's model and the PDF the rows of a
    // table, the text and HTML copies every row.
    QFETCH(bool, exact);
    Report report;
    fill(report);
    report.setFigures(exact ? Figures::Exact : Figures::Rounded);
    const auto layouts = [&](EntryRows which) {
        std::vector<EntryRow> rows;
        for (std::size_t i = 0; i < report.entries().size(); ++i)
            for (EntryRow& row : EntryLayout(report, i, which).rows())
                rows.push_back(std::move(row));
        return rows;
    };
    const std::vector<EntryRow> table = layouts(EntryRows::Table);
    const std::vector<EntryRow> copy = layouts(EntryRows::Copy);
    // The figure mode reaches the rows: the area as the report writes it.
    const QString area = exact ? QStringLiteral("32.4") : QStringLiteral("32.40");
    QVERIFY(std::any_of(table.begin(), table.end(), [&](const EntryRow& r) {
        return r.kind() == EntryRow::Kind::Result && r.cell(EntryRow::Value) == area;
    }));

    // The window: a row of the model for each row of the table, its cells the row's.
    const ReportModel model(report);
    QCOMPARE(model.rowCount(), static_cast<int>(table.size()));
    for (int at = 0; at < model.rowCount(); ++at) {
        const EntryRow& row = table[static_cast<std::size_t>(at)];
        const QString tag = kindName(row.kind()) + QStringLiteral(" row %1").arg(at);
        QCOMPARE(model.index(at, 0).data(ReportModel::SpansRole).toBool(), row.spans());
        if (row.spans()) {
            // A changed figure stands in under its note.
            QVERIFY2(model.index(at, 0).data().toString().trimmed() == row.text(), qPrintable(tag));
            continue;
        }
        for (int column = 0; column < EntryRow::ColumnCount; ++column)
            QVERIFY2(model.index(at, column).data().toString() == cellsOf(row)[column],
                     qPrintable(tag + QStringLiteral(", column %1").arg(column)));
    }
    // A delegate asks for a cell's roles at once (multiData): the same answers.
    for (int at = 0; at < model.rowCount(); ++at) {
        for (int column = 0; column < EntryRow::ColumnCount; ++column) {
            const QModelIndex index = model.index(at, column);
            QModelRoleData asked[] = {QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::FontRole),
                                      QModelRoleData(Qt::ForegroundRole), QModelRoleData(ReportModel::SpansRole),
                                      QModelRoleData(ReportModel::SheetRowRole)};
            index.multiData(asked);
            for (const QModelRoleData& data : asked)
                QVERIFY2(data.data() == index.data(data.role()),
                         qPrintable(QStringLiteral("row %1, column %2, role %3").arg(at).arg(column).arg(data.role())));
        }
    }

    // The text copy: each row's line, whole, in order.
    const QString text = reportText(report);
    QStringList lines;
    for (const EntryRow& row : copy)
        lines << row.text() + u'\n';
    QCOMPARE(missingInOrder(text, lines), QString());

    // The HTML copy: a row's cells in its columns, a row across them as one cell.
    const QString html = reportHtml(report);
    QStringList cells;
    for (const EntryRow& row : copy) {
        if (!row.spans()) {
            QString tr = QStringLiteral("<tr>");
            for (const QString& cell : cellsOf(row))
                tr += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
            cells << tr + QStringLiteral("</tr>");
        } else {
            cells << QStringLiteral(">") + row.text().toHtmlEscaped() + QStringLiteral("</t");
        }
    }
    QCOMPARE(missingInOrder(html, cells), QString());
    QVERIFY(html.contains(QStringLiteral("<td>入力値</td>")));

    // The PDF: the same texts in the same order (pdftotext loses the spaces).
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is missing: scripts/setup.sh installs poppler-utils");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("r.pdf"));
    QString reason;
    QVERIFY2(saveReportPdf(report, path, &reason), qPrintable(reason));
    const QString pdf = pdfText(path);
    QVERIFY(!pdf.isEmpty());
    QStringList pieces;
    const auto bare = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (const EntryRow& row : table) {
        if (row.kind() == EntryRow::Kind::Title)
            pieces << bare(row.heading()) << bare(row.time());
        else if (row.spans())
            pieces << bare(row.text());
        else
            for (const QString& cell : cellsOf(row))
                if (!cell.isEmpty())
                    pieces << bare(cell);
    }
    QCOMPARE(missingInOrder(pdf, pieces), QString());
    // The title says what was computed, once (and the summary's line once);
    // each part's heading stands in the table.
    QCOMPARE(pdf.count(QStringLiteral("照度計算")), 2);
    QCOMPARE(pdf.count(QStringLiteral("部屋指数")), 2); // the heading and the changed figure
}

QTEST_MAIN(EntryLayoutTest)
#include "entry_layout_test.moc"
