// SPDX-License-Identifier: GPL-3.0-or-later
// The open report with no window at all: a file opened, refused, saved as a
// PDF and again as a file, each saying so; the title its window would show;
// the entry being revised followed until it is gone or another file opens.
#include "shell/open_report.h"

#include "report/report.h"
#include "support/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ohm;
using namespace ohm::test;

class OpenReportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { answerDialogs(); }
    void cleanup() { checkDialogsAnswered(); }

    void opensAFileWithNoWindow();
    void refusedFileLeavesTheReport();
    void savesAsPdfAndAsAFile();
    void aFailedSaveAsksAgain();
    void revisingEndsWithItsEntry();

private:
    static QString sample() { return QFINDTESTDATA("data/report.ohmbrel"); }
    QTemporaryDir m_folder;
};

void OpenReportTest::opensAFileWithNoWindow()
{
    Report report;
    OpenReport open(report);
    QSignalSpy status(&open, &OpenReport::said);
    QSignalSpy fileChanged(&open, &OpenReport::fileChanged);
#ifdef Q_OS_WIN
    // Windows takes no * in a file name.
    const QString path = m_folder.filePath(QStringLiteral("見積案.ohmbrel"));
    const QString title = QStringLiteral("見積案.ohmbrel[*] — 計算書 — Ohmbrel");
#else
    // A name's own [*] doubled, so that only Qt's mark is one.
    const QString path = m_folder.filePath(QStringLiteral("見積[*]案.ohmbrel"));
    const QString title = QStringLiteral("見積[*][*]案.ohmbrel[*] — 計算書 — Ohmbrel");
#endif
    QVERIFY(QFile::copy(sample(), path));
    QVERIFY(open.loadFile(path, nullptr));
    QVERIFY(!report.entries().empty());
    QCOMPARE(open.filePath(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(open.title(), title);
    QVERIFY(!open.fileModified());
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.front().front().toString(), QStringLiteral("開きました: ") + QDir::toNativeSeparators(path));
    QCOMPARE(fileChanged.size(), 1);
    QVERIFY(QApplication::topLevelWidgets().isEmpty()); // nothing was shown to do it
    // A change marks the title.
    report.rename(0, QStringLiteral("1F"));
    QVERIFY(open.fileModified());
}

void OpenReportTest::refusedFileLeavesTheReport()
{
    Report report;
    OpenReport open(report);
    const QString path = m_folder.filePath(QStringLiteral("not-a-report.ohmbrel"));
    QFile bad(path);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not json");
    bad.close();
    setNextAnswer(QStringLiteral("ReportFileRefused"), QStringLiteral("OK"));
    QVERIFY(!open.loadFile(path, nullptr));
    QCOMPARE(timesAsked(QStringLiteral("ReportFileRefused")), 1);
    QCOMPARE(lastAsked(QStringLiteral("ReportFileRefused")).title, QStringLiteral("計算書 — Ohmbrel"));
    QVERIFY2(said(QStringLiteral("ReportFileRefused")).contains(QStringLiteral("not-a-report.ohmbrel")),
             qPrintable(said(QStringLiteral("ReportFileRefused"))));
    QVERIFY(open.filePath().isEmpty());
    QVERIFY(report.entries().empty());
}

void OpenReportTest::savesAsPdfAndAsAFile()
{
    Report report;
    OpenReport open(report);
    QVERIFY(open.loadFile(sample(), nullptr));
    QSignalSpy status(&open, &OpenReport::said);
    const QString pdf = m_folder.filePath(QStringLiteral("r.pdf"));
    setNextAnswer(QStringLiteral("ReportSaveDialog"), pdf);
    QVERIFY(open.saveAs(*exportFormatWithSuffix(u"pdf"), nullptr));
    QVERIFY(QFileInfo(pdf).size() > 0);
    QCOMPARE(status.back().front().toString(), QStringLiteral("保存しました: ") + QDir::toNativeSeparators(pdf));
    QCOMPARE(lastAsked(QStringLiteral("ReportSaveDialog")).nameFilter, QStringLiteral("PDF (*.pdf)"));
    // The PDF leaves the file as it was: F12 offers the file's own path.
    const QString copy = m_folder.filePath(QStringLiteral("copy.ohmbrel"));
    setNextAnswer(QStringLiteral("ReportFileSaveDialog"), copy);
    QVERIFY(open.saveAs(reportFileFormat(), nullptr));
    QCOMPARE(said(QStringLiteral("ReportFileSaveDialog")), QFileInfo(sample()).absoluteFilePath());
    QCOMPARE(open.filePath(), QFileInfo(copy).absoluteFilePath());
    QCOMPARE(open.title(), QStringLiteral("copy.ohmbrel[*] — 計算書 — Ohmbrel"));
    QVERIFY(QFileInfo(copy).size() > 0);
    // Saved: a new report asks nothing.
    QVERIFY(open.newReport(nullptr));
    QCOMPARE(timesAsked(QStringLiteral("ReportReplaceUnsaved")), 0);
    QVERIFY(open.filePath().isEmpty());
    QCOMPARE(open.title(), QStringLiteral("計算書 — Ohmbrel"));
}

void OpenReportTest::aFailedSaveAsksAgain()
{
    Report report;
    OpenReport open(report);
    QVERIFY(open.loadFile(sample(), nullptr));
    // Into a folder that is not there: told, then asked again with the same
    // name from a folder that is; the second answer cancels.
    const QString missing = m_folder.filePath(QStringLiteral("no-such-folder/kept.ohmbrel"));
    setNextAnswer(QStringLiteral("ReportFileSaveDialog"), missing);
    setNextAnswer(QStringLiteral("ReportFileSaveFailed"), QStringLiteral("OK"));
    setNextAnswer(QStringLiteral("ReportFileSaveDialog"), QString());
    QVERIFY(!open.saveAs(reportFileFormat(), nullptr));
    QCOMPARE(timesAsked(QStringLiteral("ReportFileSaveDialog")), 2);
    const QString again = said(QStringLiteral("ReportFileSaveDialog"));
    QCOMPARE(QFileInfo(again).fileName(), QStringLiteral("kept.ohmbrel"));
    QVERIFY2(QFileInfo(QFileInfo(again).absolutePath()).isDir(), qPrintable(again));
    QVERIFY2(said(QStringLiteral("ReportFileSaveFailed")).contains(QStringLiteral("kept.ohmbrel")),
             qPrintable(said(QStringLiteral("ReportFileSaveFailed"))));
    QCOMPARE(open.filePath(), QFileInfo(sample()).absoluteFilePath()); // still the file it came from
}

void OpenReportTest::revisingEndsWithItsEntry()
{
    Report report;
    OpenReport open(report);
    QVERIFY(open.loadFile(sample(), nullptr));
    QVERIFY(report.entries().size() >= 3);
    QSignalSpy changed(&open, &OpenReport::revisingChanged);
    open.startRevising(987654321, QStringLiteral("計算")); // no such entry
    QVERIFY(!open.revising());
    const std::uint64_t second = report.entries()[1].serial;
    open.startRevising(second, QStringLiteral("計算"));
    QCOMPARE(open.revising(), std::optional<std::uint64_t>(second));
    QCOMPARE(open.revisingButton(), QStringLiteral("計算"));
    // Followed when another entry goes before it.
    report.remove(0);
    QCOMPARE(open.revising(), std::optional<std::uint64_t>(second));
    // Gone with its entry.
    report.remove(0);
    QVERIFY(!open.revising());
    // Another file opened: its entries are others, whatever their serials.
    open.startRevising(report.entries()[0].serial, QStringLiteral("計算"));
    QVERIFY(open.revising());
    QVERIFY(open.loadFile(sample(), nullptr));
    QVERIFY(!open.revising());
    QCOMPARE(changed.size(), 2); // the two starts; the ends came with the report's own signals
}

QTEST_MAIN(OpenReportTest)
#include "open_report_test.moc"
