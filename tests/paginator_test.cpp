// SPDX-License-Identifier: GPL-3.0-or-later
// The report's pages on their own: an entry that fits a page is never split
// between two, one longer than a page goes on under its title again, and the
// count of pages is the one the pages say at their foot. Read back from the
// PDF with poppler's pdftotext.
#include "report/report.h"
#include "report/report_document.h"
#include "support/pdf_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ohm;
using ohm::test::pdfPages;

namespace {

// An entry of `rows` inputs, each named so that it can be found on its page:
// "項目 7-3" is entry 7's third row.
Sheet sheetOf(int entry, int rows)
{
    Sheet sheet;
    sheet.add(SheetHeading{"部屋指数"});
    for (int row = 1; row <= rows; ++row)
        sheet.add(SheetInput{.caption = "項目 " + std::to_string(entry) + "-" + std::to_string(row),
                             .value = std::to_string(row),
                             .unit = "m"});
    return sheet;
}

// The line that ends the pages, as pdfPages reads it: without its spaces.
QString roundingRuleText()
{
    return QString::fromUtf8(kRoundingRuleLine.data(), static_cast<qsizetype>(kRoundingRuleLine.size()))
        .remove(QLatin1Char(' '));
}

} // namespace

class PaginatorTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pages_data();
    void pages();
    void changedFiguresOnlyUnderTheirEntry();
    void endsWithTheRoundingRule();

private:
    QTemporaryDir m_folder;
};

void PaginatorTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is missing: scripts/setup.sh installs poppler-utils");
}

void PaginatorTest::pages_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("rows"); // of each entry
    QTest::newRow("one short entry") << 1 << 3;
    QTest::newRow("short entries over several pages") << 40 << 6;
    QTest::newRow("one entry longer than a page") << 1 << 120;
    QTest::newRow("long entries after short ones") << 4 << 70;
}

void PaginatorTest::pages()
{
    QFETCH(int, entries);
    QFETCH(int, rows);
    Report report;
    for (int entry = 1; entry <= entries; ++entry)
        QVERIFY(report.add({.time = QDateTime::currentDateTime(),
                            .block = QString::number(entry),
                            .page = QStringLiteral("照度計算"),
                            .sheet = sheetOf(entry, rows)}));
    const QString path = m_folder.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    QString reason;
    QVERIFY2(saveReportPdf(report, path, &reason), qPrintable(reason));
    const QStringList pages = pdfPages(path);
    QVERIFY(!pages.isEmpty());
    // Entries of presses, not of a file, say nothing of a file's figures.
    for (const QString& page : pages)
        QVERIFY(!page.contains(QStringLiteral("保存時と値が違います")));

    // The rule the figures were rounded by, once, last, above the last foot.
    const int count = static_cast<int>(pages.size());
    const QString rule = roundingRuleText();
    QCOMPARE(pages.join(QString()).count(rule), 1);
    QVERIFY2(pages.last().endsWith(rule + QStringLiteral("%1/%1").arg(count)), qPrintable(pages.last().right(80)));

    // "n/N" at the foot of every page, N the count of pages there are.
    for (int p = 0; p < count; ++p)
        QVERIFY2(pages[p].endsWith(QStringLiteral("%1/%2").arg(p + 1).arg(count)), qPrintable(pages[p].right(40)));

    // Every row once, never cut; an entry that fits a page on one page, a
    // longer one on as few pages as its rows need, going on under its title
    // marked （続き）.
    int longOnes = 0;
    for (int entry = 1; entry <= entries; ++entry) {
        const QString title = QStringLiteral("%1.照度計算—部屋指数").arg(entry);
        std::vector<int> pageOfRow;
        for (int row = 1; row <= rows; ++row) {
            const QString caption = QStringLiteral("項目%1-%2入力値%2m").arg(entry).arg(row);
            int found = -1, times = 0;
            for (int p = 0; p < count; ++p)
                if (pages[p].contains(caption)) {
                    found = p;
                    ++times;
                }
            QVERIFY2(times == 1, qPrintable(QStringLiteral("%1 on %2 pages").arg(caption).arg(times)));
            pageOfRow.push_back(found);
        }
        const int first = pageOfRow.front(), last = pageOfRow.back();
        QVERIFY(std::is_sorted(pageOfRow.begin(), pageOfRow.end()));
        QVERIFY2(pages[first].contains(title), qPrintable(title));
        if (first == last)
            continue;
        ++longOnes;
        for (int p = first + 1; p <= last; ++p)
            QVERIFY2(pages[p].contains(title + QStringLiteral("（続き）")), qPrintable(pages[p].left(80)));
        // Split only when it could not fit: a page holds well over 40 rows.
        QVERIFY2(rows > 40, qPrintable(QStringLiteral("entry %1 of %2 rows split").arg(entry).arg(rows)));
    }
    // Short entries fill pages: the page count is what their rows need, not one page each.
    if (rows < 10 && entries > 1)
        QVERIFY2(count < entries, qPrintable(QStringLiteral("%1 pages for %2 entries").arg(count).arg(entries)));
    if (rows > 100)
        QVERIFY(longOnes == entries && count >= 2);
}

void PaginatorTest::changedFiguresOnlyUnderTheirEntry()
{
    // Two entries as a file opened them: the second's figures differed.
    std::vector<ReportEntry> items(2);
    for (int i = 0; i < 2; ++i) {
        items[i].time = QDateTime::currentDateTime();
        items[i].block = QString::number(i + 1);
        items[i].page = QStringLiteral("照度計算");
        items[i].sheet = sheetOf(i + 1, 3);
    }
    items[1].changedFigures = QStringList{QStringLiteral("項目 2-1: 4 → 1")};
    Report report;
    report.load({}, std::move(items));
    const QString path = m_folder.filePath(QStringLiteral("changed.pdf"));
    QString reason;
    QVERIFY2(saveReportPdf(report, path, &reason), qPrintable(reason));
    const QString text = pdfPages(path).join(QString());
    QCOMPARE(text.count(QStringLiteral("保存時と値が違います")), 1);
    // Under the second entry's rows, not the first's.
    const qsizetype note = text.indexOf(QStringLiteral("保存時と値が違います項目2-1:4→1"));
    QVERIFY(note > text.indexOf(QStringLiteral("項目2-3")));
}

void PaginatorTest::endsWithTheRoundingRule()
{
    // With rounded figures the pages end saying how; 全桁で表示 prints the
    // figures as computed and says nothing of rounding.
    Report report;
    QVERIFY(report.add({.time = QDateTime::currentDateTime(),
                        .block = QStringLiteral("1"),
                        .page = QStringLiteral("照度計算"),
                        .sheet = sheetOf(1, 3)}));
    for (const Figures figures : {Figures::Rounded, Figures::Exact}) {
        report.setFigures(figures);
        const QString path = m_folder.filePath(QStringLiteral("rule%1.pdf").arg(int(figures)));
        QString reason;
        QVERIFY2(saveReportPdf(report, path, &reason), qPrintable(reason));
        const QString text = pdfPages(path).join(QString());
        QVERIFY(text.contains(QStringLiteral("項目1-3")));
        QCOMPARE(text.contains(roundingRuleText()), figures == Figures::Rounded);
    }
}

QTEST_MAIN(PaginatorTest)
#include "paginator_test.moc"
