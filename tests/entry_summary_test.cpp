// SPDX-License-Identifier: GPL-3.0-or-later
// The report's 判定一覧: one line for each item in the PDF, the text copy and
// the HTML copy alike (its number, name, what it computed, the figures that
// decide it, ○ × —, the review mark), what is left to check under it, and
// the pages it takes: its column heads again on each, the count at the foot right.
#include "blocks/deciding.h"
#include "blocks/pages.h"
#include "blocks/replay.h"
#include "report/entry_summary.h"
#include "report/report.h"
#include "report/report_document.h"
#include "support/pdf_text.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ohm;
using ohm::test::pdfPages;

namespace {

const ReviewMark kHanako{.reviewer = QStringLiteral("照査 花子"), .date = QStringLiteral("2027年1月1日")};

// A press of the block with these inputs, named.
ReportEntry pressed(const char* block, const QString& name, PressedInputs inputs)
{
    const Block* b = blockNamed(block);
    Q_ASSERT(b);
    return {.name = name,
            .time = QDateTime(QDate(2027, 1, 1), QTime(9, 0)),
            .block = QString::fromUtf8(b->name.data(), static_cast<qsizetype>(b->name.size())),
            .page = QString::fromUtf8(pageOf(*b).caption.data(), static_cast<qsizetype>(pageOf(*b).caption.size())),
            .sheet = replaySheet(*b, inputs),
            .inputs = inputs};
}

// Two floors: a drop within 4 V, the start's 4.45 V over it, a feeder of 200
// dwellings (off its table), a room checked by 花子 and a motor feeder left unchecked.
void fillMixed(Report& report)
{
    report.insertHeading(0, QStringLiteral("1階"));
    QVERIFY(report.add(pressed("voltage drop", QStringLiteral("1F 幹線"),
                               {{{"Text13", "50"}, {"Text14", "50"}}, {{"WiringSystem", "Option1"}}})));
    QVERIFY(report.add(pressed("voltage drop", QStringLiteral("2F 幹線"), {{}, {{"WiringSystem", "Option1"}}})));
    report.insertHeading(3, QStringLiteral("2階"));
    QVERIFY(report.add(pressed("apartment main feeder", QStringLiteral("住棟"), {{{"Text25", "200"}}, {}})));
    QVERIFY(report.add(pressed("room illumination", QStringLiteral("会議室 <A&B>"), {{{"Text10", "20"}}, {}})));
    QVERIFY(report.add(pressed("motor mains", QString(), {})));
    report.setReview({1, 5}, kHanako);
}

// The summary's lines of that report, cell by cell (a heading is its line alone).
const QStringList kMixedLines[] = {
    {QStringLiteral("1. 1階")},
    {QStringLiteral("1.1"), QStringLiteral("1F 幹線"), QStringLiteral("電圧降下 1φ3W"),
     QStringLiteral("電圧降下 e ≒ 0.74 V、電圧降下率 = 0.74 %"), QStringLiteral("○"),
     QStringLiteral("照査済 照査 花子 2027年1月1日")},
    {QStringLiteral("1.2"), QStringLiteral("2F 幹線"), QStringLiteral("電圧降下 1φ3W — 超過"),
     QStringLiteral("電圧降下 e = 4.45 V、電圧降下率 = 4.45 %"), QStringLiteral("×"), QString()},
    {QStringLiteral("2. 2階")},
    {QStringLiteral("2.1"), QStringLiteral("住棟"), QStringLiteral("集合住宅幹線 — 表外（設計値ではありません）"),
     QStringLiteral("幹線ｻｲｽﾞ = 8 sq"), QStringLiteral("×"), QString()},
    {QStringLiteral("2.2"), QStringLiteral("会議室 <A&B>"), QStringLiteral("照度計算"),
     QStringLiteral("平均照度E ≒ 574 lx"), QStringLiteral("○"), QStringLiteral("照査済 照査 花子 2027年1月1日")},
    {QStringLiteral("2.3"), QString(), QStringLiteral("電動機幹線 3φ3W 200V"),
     QStringLiteral("最小電線ｻｲｽﾞ = 22 sq、遮断機容量 = 125 A"), QStringLiteral("○"), QString()},
};
const QString kMixedCount = QStringLiteral("照査済み 2 / 5 件（残り 3 件）");

QString noBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    return text.remove(blanks);
}

// Where each of `parts` is found in `text`, each after the one before, from
// `from`; the first missing one named, else empty.
QString missingInOrder(const QString& text, const QStringList& parts, qsizetype from = 0)
{
    for (const QString& part : parts) {
        const qsizetype at = text.indexOf(part, from);
        if (at < 0)
            return part + QStringLiteral(" (after ") + text.mid(from, 60) + u')';
        from = at + part.size();
    }
    return {};
}

QString savedPdf(const Report& report, const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name + QStringLiteral(".pdf"));
    QString reason;
    if (!saveReportPdf(report, path, &reason))
        qWarning("not saved: %s", qPrintable(reason));
    return path;
}

// "n/N" at the foot of each page, N the pages there are.
QString wrongFoot(const QStringList& pages)
{
    for (qsizetype p = 0; p < pages.size(); ++p)
        if (!pages[p].endsWith(QStringLiteral("%1/%2").arg(p + 1).arg(pages.size())))
            return pages[p].right(40);
    return {};
}

} // namespace

class EntrySummaryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void failures_data();
    void failures();
    void everyBlockNamesFiguresItsSheetHolds();
    void mixedReportInEveryOutput_data();
    void mixedReportInEveryOutput();
    void whatIsLeftToCheck_data();
    void whatIsLeftToCheck();
    void longSummaryGoesOnUnderItsColumnHeads();
    void lightingIsJudgedOnceLampsAreGiven_data();
    void lightingIsJudgedOnceLampsAreGiven();

private:
    QTemporaryDir m_folder;
};

void EntrySummaryTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is missing: scripts/setup.sh installs poppler-utils");
}

void EntrySummaryTest::failures_data()
{
    QTest::addColumn<EntryMarks>("marks");
    QTest::addColumn<bool>("fails");
    QTest::newRow("no mark") << EntryMarks{} << false;
    QTest::newRow("over its limit") << EntryMarks{.overLimit = true} << true;
    QTest::newRow("off its table") << EntryMarks{.noDesignValue = true} << true;
    // Neither says the figures failed: the checker sees them in the entry.
    QTest::newRow("figures differ from the file") << EntryMarks{.changedFigures = true} << false;
    QTest::newRow("an input read in part") << EntryMarks{.partRead = true} << false;
    QTest::newRow("over, and read in part") << EntryMarks{.overLimit = true, .partRead = true} << true;
}

void EntrySummaryTest::failures()
{
    QFETCH(EntryMarks, marks);
    QFETCH(bool, fails);
    QCOMPARE(failsCheck(marks), fails);
}

void EntrySummaryTest::everyBlockNamesFiguresItsSheetHolds()
{
    // A caption the block names and its sheet no longer writes would leave
    // the summary's figure empty and its ○ unsaid.
    for (const Block* block : allBlocks()) {
        PressedInputs inputs;
        for (const RadioGroupDef& group : block->radioGroups)
            inputs.choices.push_back({std::string(group.name), std::string(group.members.front())});
        const Sheet sheet = replaySheet(*block, inputs);
        const std::vector<SheetRow> rows = sheetRows(sheet);
        const auto named = [&](std::span<const std::string_view> captions) {
            for (std::string_view caption : captions)
                if (std::none_of(rows.begin(), rows.end(), [&](const SheetRow& r) { return r.caption == caption; }))
                    return std::string(caption);
            return std::string();
        };
        QVERIFY2(!block->deciding.figures.empty(), block->name.data());
        QCOMPARE(named(block->deciding.figures), std::string());
        QCOMPARE(named(block->deciding.otherwise), std::string());
        QVERIFY2(!decidingText(*block, rows).empty(), block->name.data());
    }
}

void EntrySummaryTest::mixedReportInEveryOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("pdf") << QStringLiteral("pdf");
    QTest::newRow("text copy") << QStringLiteral("text");
    QTest::newRow("html copy") << QStringLiteral("html");
}

void EntrySummaryTest::mixedReportInEveryOutput()
{
    QFETCH(QString, output);
    Report report;
    fillMixed(report);
    // What each output writes of a line, and of the summary around it.
    QStringList expected;
    QString text, firstEntry;
    if (output == u"pdf") {
        const QStringList pages = pdfPages(savedPdf(report, m_folder, QStringLiteral("mixed")));
        QVERIFY(!pages.isEmpty());
        QCOMPARE(wrongFoot(pages), QString());
        text = pages.front(); // the summary under the head
        expected << noBlanks(summaryTitle() + summaryColumns().join(QString()));
        // Each figure on a line of its own, without the copies' 「、」.
        for (QStringList line : kMixedLines) {
            if (line.size() > SummaryRow::Figure)
                line[SummaryRow::Figure].remove(u'、');
            expected << noBlanks(line.join(QString()));
        }
        expected << noBlanks(kMixedCount);
        firstEntry = QStringLiteral("1.11F幹線—電圧降下1φ3W");
    } else if (output == u"text") {
        text = reportText(report);
        expected << u'\n' + summaryTitle() + QStringLiteral("\n  番号 | 名称 | 計算 | 判定値 | 判定 | 照査\n");
        for (QStringList line : kMixedLines) {
            while (line.last().isEmpty())
                line.removeLast();
            expected << QStringLiteral("  ") + line.join(QStringLiteral(" | ")) + u'\n';
        }
        expected << QStringLiteral("  ") + kMixedCount + u'\n';
        firstEntry = QStringLiteral("\n1.1 1F 幹線 — 電圧降下 1φ3W（計算 09:00:00）");
    } else {
        text = reportHtml(report);
        expected << QStringLiteral("<tr><th colspan=\"6\">判定一覧</th></tr><tr><th>番号</th><th>名称</th><th>計算</"
                                   "th><th>判定値</th><th>判定</th><th>照査</th></tr>");
        for (const QStringList& line : kMixedLines) {
            if (line.size() == 1) {
                expected << QStringLiteral("<tr><th colspan=\"6\" style=\"text-align:left\">") + line.front()
                                + QStringLiteral("</th></tr>");
                continue;
            }
            QString row = QStringLiteral("<tr>");
            for (const QString& cell : line)
                row += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
            expected << row + QStringLiteral("</tr>");
        }
        expected << QStringLiteral("<tr><td colspan=\"6\">") + kMixedCount + QStringLiteral("</td></tr></table>");
        firstEntry = QStringLiteral("1.1 1F 幹線 — 電圧降下 1φ3W（計算 09:00:00）");
    }
    // Every line, in order, whole (each next one straight after the one before).
    QCOMPARE(missingInOrder(text, expected), QString());
    const QString summary = expected.join(QString());
    QVERIFY2(text.contains(summary), qPrintable(text.left(1500)));
    // Before the entries, after the head.
    const qsizetype at = text.indexOf(summary);
    QVERIFY(at > text.indexOf(QStringLiteral("計")));
    if (output != u"pdf" || text.contains(firstEntry))
        QVERIFY2(text.indexOf(firstEntry) > at, qPrintable(firstEntry));
}

void EntrySummaryTest::whatIsLeftToCheck_data()
{
    QTest::addColumn<int>("checked"); // of the first calculations, of three
    QTest::addColumn<QString>("line");
    QTest::newRow("none checked") << 0 << QStringLiteral("照査済み 0 / 3 件（残り 3 件）");
    QTest::newRow("one left") << 2 << QStringLiteral("照査済み 2 / 3 件（残り 1 件）");
    QTest::newRow("all checked") << 3 << QStringLiteral("すべて照査済み");
}

void EntrySummaryTest::whatIsLeftToCheck()
{
    QFETCH(int, checked);
    QFETCH(QString, line);
    Report report;
    report.insertHeading(0, QStringLiteral("1階"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(report.add(pressed("room illumination", QStringLiteral("室 %1").arg(i + 1),
                                   {{{"Text1", std::to_string(5 + i)}}, {}})));
    std::vector<std::size_t> marked;
    for (int i = 0; i < checked; ++i)
        marked.push_back(static_cast<std::size_t>(i + 1)); // after the heading
    report.setReview(marked, kHanako);
    QVERIFY2(reportText(report).contains(QStringLiteral("\n  ") + line + u'\n'),
             qPrintable(reportText(report).left(600)));
    const QStringList pages = pdfPages(savedPdf(report, m_folder, QStringLiteral("left%1").arg(checked)));
    QVERIFY(!pages.isEmpty());
    QCOMPARE(pages.join(QString()).count(noBlanks(line)), 1);
    QCOMPARE(wrongFoot(pages), QString());

    // A report of headings alone has nothing to judge, and no summary.
    Report headings;
    headings.insertHeading(0, QStringLiteral("1階"));
    QVERIFY(!reportText(headings).contains(summaryTitle()));
    QVERIFY(!reportHtml(headings).contains(summaryTitle()));
}

void EntrySummaryTest::longSummaryGoesOnUnderItsColumnHeads()
{
    // Ten floors of eight rooms: more lines than a page holds.
    Report report;
    for (int floor = 1; floor <= 10; ++floor) {
        report.insertHeading(report.entries().size(), QStringLiteral("%1階").arg(floor));
        for (int room = 1; room <= 8; ++room)
            QVERIFY(report.add(pressed(
                "voltage drop", QStringLiteral("%1F 分岐 %2").arg(QString::number(floor), QString::number(room)),
                {{{"Text14", std::to_string(10 * room + floor)}}, {{"WiringSystem", "Option1"}}})));
    }
    const QStringList pages = pdfPages(savedPdf(report, m_folder, QStringLiteral("long")));
    QVERIFY(pages.size() >= 3);
    QCOMPARE(wrongFoot(pages), QString());

    const QString heads = noBlanks(summaryColumns().join(QString()));
    const QString title = summaryTitle();
    const QString continued = title + QStringLiteral("（続き）");
    QVERIFY(pages[0].contains(title + heads));
    QVERIFY(!pages[0].contains(continued));
    // Each page the summary goes on to starts (under the running head) with
    // its title again and its column heads; the summary's lines each once, in order.
    int summaryPages = 1;
    while (summaryPages < pages.size() && pages[summaryPages].contains(continued + heads))
        ++summaryPages;
    QVERIFY2(summaryPages >= 2, qPrintable(pages[1].left(200)));
    const QString summary = [&] {
        QString all;
        for (int p = 0; p < summaryPages; ++p)
            all += pages[p];
        const qsizetype end = all.indexOf(QStringLiteral("照査済み0/80件"));
        return end < 0 ? QString() : all.left(end);
    }();
    QVERIFY(!summary.isEmpty());
    QStringList lines;
    for (int floor = 1; floor <= 10; ++floor) {
        lines << QStringLiteral("%1.%1階").arg(floor);
        for (int room = 1; room <= 8; ++room)
            lines << QStringLiteral("%1.%2%1F分岐%2電圧降下1φ3W").arg(QString::number(floor), QString::number(room));
    }
    QCOMPARE(missingInOrder(summary, lines), QString());
    for (const QString& line : lines)
        QVERIFY2(summary.count(line) == 1, qPrintable(line));
    // A heading of the report ends no page of the summary: the line under it follows it.
    for (int p = 0; p + 1 < summaryPages; ++p) {
        const QString page = pages[p].left(pages[p].lastIndexOf(QStringLiteral("%1/").arg(p + 1)));
        QVERIFY2(!QRegularExpression(QStringLiteral("\\d+\\.\\d+階$")).match(page).hasMatch(),
                 qPrintable(page.right(60)));
    }
    // The entries after it, every one.
    const QString rest = pages.mid(summaryPages - 1).join(QString());
    for (int floor = 1; floor <= 10; ++floor)
        for (int room = 1; room <= 8; ++room)
            QVERIFY(rest.contains(
                QStringLiteral("%1.%2%1F分岐%2—電圧降下1φ3W").arg(QString::number(floor), QString::number(room))));
}

void EntrySummaryTest::lightingIsJudgedOnceLampsAreGiven_data()
{
    // The room as the page starts (設計照度 500 lx), with a count of lamps.
    QTest::addColumn<QString>("lamps");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("no lamps: nothing judged") << QStringLiteral("0") << QStringLiteral("—");
    QTest::newRow("enough lamps: met") << QStringLiteral("20") << QStringLiteral("○");
    QTest::newRow("too few: short") << QStringLiteral("2") << QStringLiteral("×");
}

void EntrySummaryTest::lightingIsJudgedOnceLampsAreGiven()
{
    QFETCH(QString, lamps);
    QFETCH(QString, verdict);
    const ReportEntry room = pressed("room illumination", QString(), {{{"Text10", lamps.toStdString()}}, {}});
    QCOMPARE(verdictSign(entryVerdict(room)), verdict);
}

QTEST_MAIN(EntrySummaryTest)
#include "entry_summary_test.moc"
