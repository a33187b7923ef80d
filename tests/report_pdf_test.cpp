// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation report saved as a PDF that poppler reads back (figures,
// head, embedded Japanese font, pages and their footers); a failed save leaves
// no file and says why in Japanese; a name of 255 bytes is saved over.
#include "support/report_session.h"

using namespace ohm;
using namespace ohm::test;

class ReportPdfTest : public ReportSessionTest {
    Q_OBJECT

private slots:
    void savesAPdfThatReadsRight();
    void failedSaveLeavesNoFile_data();
    void failedSaveLeavesNoFile();
    void savesOverALongName();
};

void ReportPdfTest::savesAPdfThatReadsRight()
{
    WindowDriver ui;
    // Every block once (with a cable type, so that each press computes
    // something), then the room again with other widths: four pages.
    constexpr int kPdfPages = 4;
    ui.openPage(2);
    ui.click(QStringLiteral("Option5"));
    for (int page = 0; page < static_cast<int>(allPages().size()); ++page)
        for (std::size_t block = 0; block < blocksOn(page).size(); ++block)
            press(ui, page, static_cast<int>(block));
    for (const char* width : {"3.6", "4.8"}) {
        ui.openPage(0);
        ui.type(QStringLiteral("Text1"), QString::fromUtf8(width));
        press(ui, 0);
    }
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    typeText(report->findChild<QLineEdit*>(QStringLiteral("ReportProject")), QStringLiteral("第二倉庫 電灯動力設備"));
    typeText(report->findChild<QLineEdit*>(QStringLiteral("ReportDesigner")), QStringLiteral("設計部 山田"));
    // The date starts as today's and may be changed.
    auto* date = report->findChild<QLineEdit*>(QStringLiteral("ReportDate"));
    const QDate today = QDate::currentDate();
    QCOMPARE(date->text(), QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day()));
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    typeText(date, QStringLiteral("2027年1月8日"));
    const test::ReportList list = entries(report);
    const int count = list.count();
    QCOMPARE(count, static_cast<int>(allBlocks().size()) + 2);

    const QDir documents = documentsFolder();
    const QString path = savesFolder().filePath(QStringLiteral("report.pdf"));
    QString suggested;
    // Qt's own dialog, typed into: the name it offers, and the session's
    // check that it leaves nothing behind.
    letNextShow(QStringLiteral("ReportSaveDialog"));
    whenShown(QStringLiteral("ReportSaveDialog"), [&](QWidget* dialog) { answerFileDialog(dialog, path, &suggested); });
    QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(QFileInfo::exists(path));
    m_saved << savedName(QStringLiteral("report.pdf"));
    // For a look at it: OHMBREL_KEEP_PDF=/tmp/session.pdf ctest -R report
    if (const QString keep = qEnvironmentVariable("OHMBREL_KEEP_PDF"); !keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(path, keep);
    }
    // The report's 件名 as the name, so that the day's next report is offered its own.
    QCOMPARE(suggested, documents.filePath(QStringLiteral("第二倉庫 電灯動力設備.pdf")));
    QCOMPARE(savesFolder().entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")}); // no temporary left

    // Four A4 pages, each with its footer.
    const QString info = run(QStringLiteral("pdfinfo"), {}, path);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(kPdfPages))), qPrintable(info));
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)"))),
        qPrintable(info));
    QStringList pages;
    for (int p = 1; p <= kPdfPages; ++p) {
        pages << run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                      QString::number(p)},
                     path, {QStringLiteral("-")});
        QVERIFY2(stripped(pages.last()).endsWith(QStringLiteral("%1/%2").arg(p).arg(kPdfPages)),
                 qPrintable(pages.last().right(80)));
    }
    // The head on page 1.
    QVERIFY(stripped(pages[0]).contains(QStringLiteral("件名第二倉庫電灯動力設備")));
    QVERIFY(stripped(pages[0]).contains(stripped(QStringLiteral("作成者 設計部 山田"))));
    QVERIFY(stripped(pages[0]).contains(QStringLiteral("日付2027年1月8日")));

    // Nothing printed within the 15 mm margins (42.5 pt) of the 595 × 842 pt page.
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox")}, path, {QStringLiteral("-")});
    double left = 1e9, right = 0, top = 1e9, bottom = 0;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\""));
    for (auto m = word.globalMatch(boxes); m.hasNext();) {
        const QRegularExpressionMatch w = m.next();
        left = std::min(left, w.captured(1).toDouble());
        top = std::min(top, w.captured(2).toDouble());
        right = std::max(right, w.captured(3).toDouble());
        bottom = std::max(bottom, w.captured(4).toDouble());
    }
    QVERIFY2(left >= 42.5 && top >= 42.5 && right <= 595.3 - 42.5 && bottom <= 841.9 - 42.5,
             qPrintable(QStringLiteral("text spans x %1–%2, y %3–%4").arg(left).arg(right).arg(top).arg(bottom)));

    // Every entry on one page, with every substituted formula and figure of its rows.
    for (int i = 0; i < count; ++i) {
        const test::ListRow entry = list.entry(i);
        // "1. 照度計算（計算 07:12:49）" reads "1.照度計算計算07:12:49"; not
        // the tail of "11. …" pressed in the same second.
        const QString title = stripped(entry.text(0)).remove(QStringLiteral("（")).remove(QStringLiteral("）"));
        int page = -1;
        qsizetype at = -1;
        for (int p = 0; p < kPdfPages && page < 0; ++p) {
            const QString text = stripped(pages[p]);
            for (at = text.indexOf(title); at > 0 && text[at - 1].isDigit(); at = text.indexOf(title, at + 1)) { }
            if (at >= 0)
                page = p;
        }
        QVERIFY2(page >= 0, qPrintable(QStringLiteral("no title %1").arg(title)));
        const QString rest = stripped(pages[page]).mid(at);
        for (int row = 0; row < entry.childCount(); ++row)
            for (int column : {2, 3})
                QVERIFY2(rest.contains(stripped(drawable(entry.child(row).text(column)))),
                         qPrintable(QStringLiteral("entry %1 row %2: %3 not on page %4 after its title")
                                        .arg(i + 1)
                                        .arg(row + 1)
                                        .arg(entry.child(row).text(column))
                                        .arg(page + 1)));
    }

    // The Japanese font is embedded.
    const QString fonts = run(QStringLiteral("pdffonts"), {}, path);
    bool embedded = false;
    for (const QString& line : fonts.split(QLatin1Char('\n')))
        // name, type, encoding, then "emb sub uni" and the object's number.
        if (line.startsWith(QStringLiteral("IPA"))
            && line.contains(QRegularExpression(QStringLiteral("\\syes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))))
            embedded = true;
    QVERIFY2(embedded, qPrintable(fonts));

    // Saved: closing asks nothing.
    ui.window().close();
    QVERIFY(!ui.window().isVisible());
}

void ReportPdfTest::failedSaveLeavesNoFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason"); // in Japanese, the system's text after it in parentheses
    QTemporaryDir* scratch = &m_scratch;
    QTest::newRow("folder does not exist")
        << scratch->filePath(QStringLiteral("missing")) << QStringLiteral("保存先のフォルダーがありません");
    QFile file(scratch->filePath(QStringLiteral("file")));
    file.open(QIODevice::WriteOnly);
#ifdef Q_OS_WIN
    // Windows finds no such path, where a POSIX system finds a file that is no folder.
    const QString fileInTheWay = QStringLiteral("保存先のフォルダーがありません");
#else
    const QString fileInTheWay = QStringLiteral("保存先のパスの途中にフォルダーではなくファイルがあります");
#endif
    QTest::newRow("a file where the folder should be") << file.fileName() << fileInTheWay;
    QTest::newRow("folder that cannot be written")
        << unwritableFolder(m_scratch) << QStringLiteral("書き込む権限がありません");
}

void ReportPdfTest::failedSaveLeavesNoFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    if (folder.isEmpty())
        QSKIP("no such folder here: not under Wine");
    WindowDriver ui;
    press(ui, 0);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    const QString path = folder + QStringLiteral("/計算書.pdf");
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    setNextAnswer(QStringLiteral("ReportSaveDialog"), path);
    setNextAnswer(QStringLiteral("ReportSaveFailed"), QStringLiteral("OK"));
    // Then the dialog is back for another place: leave it.
    setNextAnswer(QStringLiteral("ReportSaveDialog"), QString());
    auto* save = report->findChild<QPushButton*>(QStringLiteral("ReportSave"));
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    QCOMPARE(timesAsked(QStringLiteral("ReportSaveDialog")), 2);
    const QString message = said(QStringLiteral("ReportSaveFailed"));

    // A long path is broken into lines.
    QVERIFY2(QString(message).remove(QLatin1Char('\n')).contains(QDir::toNativeSeparators(path)), qPrintable(message));
    const QString given = message.section(QStringLiteral("理由: "), 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(given.startsWith(reason + QStringLiteral("（")) && given.endsWith(QStringLiteral("）"))
                 && given.size() > reason.size() + 2,
             qPrintable(message));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // The report is kept, and still counts as unsaved.
    QCOMPARE(entries(report).count(), 1);
    setNextAnswer(QStringLiteral("CloseWithReport"), QStringLiteral("保存しない"));
    ui.window().close();
    QCOMPARE(timesAsked(QStringLiteral("CloseWithReport")), 1);
}

void ReportPdfTest::savesOverALongName()
{
    // 255 bytes, the most a name may have on Linux's file systems: a
    // temporary name made by adding to it could not be created beside it.
    const QString name = QStringLiteral("計算書") + QString(255 - 9 - 4, QLatin1Char('a')) + QStringLiteral(".pdf");
    QCOMPARE(name.toUtf8().size(), 255);
    const QString path = savesFolder().filePath(name);
    WindowDriver ui;
    press(ui, 0);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    auto* status = report->findChild<QLabel*>(QStringLiteral("ReportStatus"));
    QVERIFY(status);
    for (int time = 0; time < 2; ++time) {
        press(ui, 1 + time); // another entry, so that the second file differs from the first
        QCOMPARE(openReport(ui), report);
        if (time == 0) {
            setNextAnswer(QStringLiteral("ReportSaveDialog"), path);
        } else {
            // Over the file of the first round, through Qt's own dialog: it
            // asks whether to replace the file, and Yes goes on to the save.
            letNextShow(QStringLiteral("ReportSaveDialog"));
            whenShown(QStringLiteral("ReportSaveDialog"), [&](QWidget* dialog) {
                replaceWhenAsked();
                answerFileDialog(dialog, path);
            });
        }
        QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY2(status->text() == QStringLiteral("保存しました: ") + QDir::toNativeSeparators(path),
                     qPrintable(status->text()));
        const QString info = run(QStringLiteral("pdfinfo"), {}, path);
        QVERIFY2(info.contains(QStringLiteral("Pages:")), qPrintable(info)); // a whole PDF
        const QString text = stripped(run(QStringLiteral("pdftotext"), {}, path, {QStringLiteral("-")}));
        // The entry of this round's press (the page's first block), by its title.
        const QString titles[] = {QStringLiteral("2.電圧降下1φ3W"), QStringLiteral("3.電動機幹線3φ3W200V")};
        QVERIFY2(text.contains(titles[time]), qPrintable(text));
    }
    m_saved << savedName(name);
    // The status line shows the name without widening the window.
    QVERIFY2(report->width() < report->screen()->availableGeometry().width(),
             qPrintable(QString::number(report->width())));

    // A failure with that name: the message stays within the screen.
    QCOMPARE(openReport(ui), report);
    QString message;
    QRect box;
    setNextAnswer(QStringLiteral("ReportSaveDialog"), QDir(unwritableFolder(m_scratch)).filePath(name));
    // The message itself, where it is on the screen.
    letNextShow(QStringLiteral("ReportSaveFailed"));
    whenShown(QStringLiteral("ReportSaveFailed"), [&](QWidget* failed) {
        message = static_cast<QMessageBox*>(failed)->text();
        box = failed->frameGeometry();
        clickButton(failed, QStringLiteral("OK"));
    });
    setNextAnswer(QStringLiteral("ReportSaveDialog"), QString());
    QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(stripped(message).contains(name), qPrintable(message));
    QVERIFY2(report->screen()->availableGeometry().contains(box),
             qPrintable(QStringLiteral("%1×%2 at %3,%4").arg(box.width()).arg(box.height()).arg(box.x()).arg(box.y())));
}

OHM_REPORT_TEST_MAIN(ReportPdfTest)

#include "report_pdf_test.moc"
