// SPDX-License-Identifier: GPL-3.0-or-later
// The report's print preview through real input events: Ctrl+Shift+P, the
// 印刷プレビュー… button and the entries' context menu each show Qt's print
// preview with as many pages as the PDF of the same report has; closing it
// changes nothing (the report still counts as unsaved); its own print button
// prints as Ctrl+P does, offering the same file, the report then counting as saved.
#include "support/report_session.h"

#include <QMenu>
#include <QTimer>

#include "report/report_document.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QToolButton>

using namespace ohm;
using namespace ohm::test;

namespace {

// The number of pages pdfinfo reads in a PDF of the report, saved as Ctrl+Shift+S saves it.
int pdfPages(const Report& report)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pages.pdf"));
    QString reason;
    if (!saveReportPdf(report, path, &reason)) {
        qWarning("the PDF was not saved: %s", qPrintable(reason));
        return -1;
    }
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {}, path));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// Chooses the entry of the list's context menu named `name`, by keys.
void chooseFromContextMenu(QTreeView* tree, const QString& name)
{
    QTimer::singleShot(0, tree, [name] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* item = menu->findChild<QAction*>(name);
        for (int i = 0; i < 20 && item && menu->activeAction() != item; ++i)
            QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at = tree->viewport()->rect().center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &menuEvent);
}

// The preview's own print button (a tool button of its print action).
QToolButton* printButtonOf(QWidget* preview)
{
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (auto* button : preview->findChildren<QToolButton*>())
        if (button->defaultAction() && button->defaultAction()->text() == print)
            return button;
    return nullptr;
}

} // namespace

class PrintPreviewTest : public ReportSessionTest {
    Q_OBJECT

private slots:
    void previewShowsThePagesOfThePdf_data();
    void previewShowsThePagesOfThePdf();
    void previewsPrintButtonPrints();
};

void PrintPreviewTest::previewShowsThePagesOfThePdf_data()
{
    QTest::addColumn<bool>("everyBlock"); // each block pressed once (with a cable type), or only the room
    QTest::addColumn<int>("rooms");       // then the room pressed again this often, with other widths
    QTest::addColumn<QString>("how");
    QTest::newRow("one entry, Ctrl+Shift+P") << false << 0 << QStringLiteral("keys");
    QTest::newRow("every block and 12 rooms, Ctrl+Shift+P") << true << 12 << QStringLiteral("keys");
    QTest::newRow("every block, the button") << true << 0 << QStringLiteral("button");
    QTest::newRow("every block, the context menu") << true << 0 << QStringLiteral("menu");
}

void PrintPreviewTest::previewShowsThePagesOfThePdf()
{
    QFETCH(bool, everyBlock);
    QFETCH(int, rooms);
    QFETCH(QString, how);
    WindowDriver ui;
    int presses = 0;
    if (everyBlock) {
        ui.openPage(2);
        ui.click(QStringLiteral("Option5"));
        for (int page = 0; page < static_cast<int>(allPages().size()); ++page)
            for (std::size_t block = 0; block < blocksOn(page).size(); ++block, ++presses)
                press(ui, page, static_cast<int>(block));
    } else {
        press(ui, 0);
        ++presses;
    }
    for (int i = 1; i <= rooms; ++i, ++presses) {
        ui.openPage(0);
        ui.type(QStringLiteral("Text1"), QString::number(6.5 + i / 10.0));
        press(ui, 0);
    }
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    QCOMPARE(entries(report).count(), presses);
    const int pages = pdfPages(*ui.window().reportIfMade());
    QVERIFY(pages >= 1);
    auto* status = report->findChild<QLabel*>(QStringLiteral("ReportStatus"));
    QVERIFY(status);

    int shown = -1;
    QString title;
    whenShown(QStringLiteral("ReportPrintPreview"), [&](QWidget* dialog) {
        title = dialog->windowTitle();
        if (qobject_cast<QPrintPreviewDialog*>(dialog))
            if (auto* view = dialog->findChild<QPrintPreviewWidget*>())
                shown = view->pageCount();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    if (how == QStringLiteral("keys")) {
        QTest::keyClick(report, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    } else if (how == QStringLiteral("button")) {
        auto* button = report->findChild<QPushButton*>(QStringLiteral("ReportPreview"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    } else {
        chooseFromContextMenu(entries(report).view(), QStringLiteral("ReportPreviewAction"));
    }
    QTRY_VERIFY2(shown >= 0, "no print preview came");
    QCOMPARE(shown, pages);
    QCOMPARE(title, QStringLiteral("計算書の印刷プレビュー"));
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // Closed without printing: the report as it was, and still unsaved.
    QCOMPARE(entries(report).count(), presses);
    QCOMPARE(status->text(), QString());
    setNextAnswer(QStringLiteral("CloseWithReport"), QStringLiteral("保存しない"));
    ui.window().close();
    QCOMPARE(timesAsked(QStringLiteral("CloseWithReport")), 1);
}

void PrintPreviewTest::previewsPrintButtonPrints()
{
    if (!kQtPrintDialog)
        QSKIP("Windows' own print dialog: printing is not driven by a test");
    WindowDriver ui;
    press(ui, 0);
    press(ui, 1);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("previewed.pdf"));
    bool printDialog = false;
    QString offered;
    whenShown(QStringLiteral("ReportPrintPreview"), [&](QWidget* preview) {
        whenShown([](QWidget* modal) { return qobject_cast<QPrintDialog*>(modal) != nullptr; },
                  QStringLiteral("the preview's print dialog"),
                  [&](QWidget* dialog) {
                      printDialog = true;
                      if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                          offered = file->text();
                      answerPrintDialogWithFile(dialog, path);
                  });
        QToolButton* print = printButtonOf(preview);
        if (!print) {
            qWarning("the preview has no print button");
            QTest::keyClick(preview, Qt::Key_Escape);
            return;
        }
        QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
    });
    QTest::keyClick(report, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(printDialog);
    // The file it offered to print to is the one the save and Ctrl+P offer.
    QCOMPARE(offered, suggestedPdfPath());
    // Printed to a file, written as a save is: the report's pages, and it counts as saved.
    QVERIFY(QFileInfo(path).size() > 0);
    const QString text = stripped(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-raw")}, path, {QStringLiteral("-")}));
    QVERIFY2(text.contains(QStringLiteral("(6.5×4.5)/(2.7×(6.5+4.5))")), qPrintable(text.left(300)));
    const int pages = pdfPages(*ui.window().reportIfMade());
    QVERIFY2(text.endsWith(QStringLiteral("%1/%1").arg(pages)), qPrintable(text.right(200)));
    auto* status = report->findChild<QLabel*>(QStringLiteral("ReportStatus"));
    QVERIFY(status);
    QCOMPARE(status->text(), QStringLiteral("保存しました: ") + QDir::toNativeSeparators(path));
    ui.window().close();
    QVERIFY(!ui.window().isVisible());
}

OHM_REPORT_TEST_MAIN(PrintPreviewTest)

#include "print_preview_test.moc"
