// SPDX-License-Identifier: GPL-3.0-or-later
// The printing part of the report, built as a module of its own: Qt Print
// Support costs about 1.5 M instructions to load and relocate, which every
// start would pay though most sessions never print. The report loads this
// module the first time the user prints (print_loader.cpp), as a Qt plugin
// of the print interface (printing.h).
#include "print/printing.h"

#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <optional>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <dlfcn.h>
#endif

namespace {

// Why CUPS refused the job just printed, empty when it took it. Qt's CUPS
// engine hands the finished document to CUPS as the printer ends and drops
// CUPS's answer, so it is asked of the CUPS library that Qt's plugin loaded:
// the status of the latest request, which is that one. Elsewhere empty.
QString cupsRefusal()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    void* cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!cups)
        return {}; // not printed through CUPS
    const auto lastError = reinterpret_cast<int (*)()>(dlsym(cups, "cupsLastError"));
    const auto lastErrorString = reinterpret_cast<const char* (*)()>(dlsym(cups, "cupsLastErrorString"));
    QString refusal;
    // IPP's statuses from 0x0400 are errors, and CUPS's own below 0.
    if (lastError && (lastError() >= 0x0400 || lastError() < 0)) {
        refusal = lastErrorString && lastErrorString() ? QString::fromUtf8(lastErrorString()) : QString();
        if (refusal.isEmpty())
            refusal = QStringLiteral("IPP 0x%1").arg(lastError(), 4, 16, QLatin1Char('0'));
    }
    dlclose(cups);
    return refusal;
#else
    return {};
#endif
}

class PrintModule : public QObject, public ohm::Printing {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OHMBREL_PRINTING_IID)
    Q_INTERFACES(ohm::Printing)

public:
    ohm::PrintOutcome print(const ohm::PrintRequest& request, const ohm::PrintDocument& document,
                            ohm::PrintResult* result) override;
    ohm::PrintOutcome preview(const ohm::PrintRequest& request, const ohm::PrintDocument& document,
                              ohm::PrintResult* result) override;
};

// What came of a printer that the user accepted in a print dialog: a file
// left to the caller, or the document painted on it.
ohm::PrintOutcome printOn(QPrinter& printer, const ohm::PrintDocument& document, ohm::PrintResult* result)
{
    using ohm::PrintOutcome;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        result->file = printer.outputFileName();
        result->layout = printer.pageLayout();
        return PrintOutcome::ToFile;
    }
    result->printer = printer.printerName();
    const bool painted = document.paint(printer);
    result->reason = cupsRefusal();
    if (!painted || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted
        || !result->reason.isEmpty())
        return PrintOutcome::Failed;
    return PrintOutcome::Printed;
}

// Puts `file` into the field for printing to a file of the print dialog that
// `parent` makes, as that dialog is first shown (its own suggestion made).
class OfferFileInPrintDialog : public QObject {
public:
    OfferFileInPrintDialog(QWidget& parent, QString file)
        : m_file(std::move(file))
    {
        parent.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto* dialog = qobject_cast<QPrintDialog*>(static_cast<QChildEvent*>(event)->child()))
                if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                    field->setText(m_file);
        return false;
    }

private:
    QString m_file;
};

} // namespace

ohm::PrintOutcome PrintModule::print(const ohm::PrintRequest& request, const ohm::PrintDocument& document,
                                     ohm::PrintResult* result)
{
    using ohm::PrintOutcome;
    QPrinter printer(QPrinter::HighResolution);
#ifdef Q_OS_WIN
    // Windows' print dialog lists the system's printers only. With none
    // installed Qt's printer falls back to writing a PDF, and the dialog
    // returns at once without showing anything.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return PrintOutcome::NoPrinter;
#endif
    printer.setPageLayout(request.layout);
    printer.setDocName(request.documentName);
    QPrintDialog dialog(&printer, request.parent);
    dialog.setObjectName(QStringLiteral("ReportPrintDialog"));
    dialog.setWindowTitle(request.dialogTitle);
    // The file the save offers, in the field that printing to a file takes.
    // Not through the printer's output file name: a printer with one is set
    // to write a PDF, and the dialog would choose the file over the printer.
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        file->setText(request.suggestedFile);
    if (dialog.exec() != QDialog::Accepted)
        return PrintOutcome::Cancelled;
    return printOn(printer, document, result);
}

ohm::PrintOutcome PrintModule::preview(const ohm::PrintRequest& request, const ohm::PrintDocument& document,
                                       ohm::PrintResult* result)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(request.layout);
    printer.setDocName(request.documentName);
    QPrintPreviewDialog dialog(&printer, request.parent);
    dialog.setObjectName(QStringLiteral("ReportPrintPreview"));
    dialog.setWindowTitle(request.dialogTitle);
    // The preview paints its pages on the printer through an engine of its
    // own, first as it shows. Its print button asks for the printer (Qt's
    // print dialog; on Windows without a printer, a PDF file) and then asks
    // for the pages on the printer's own engine: that painting ends as a
    // print through printThroughDialog does, a file left to the caller.
    const QPaintEngine* previewEngine = nullptr;
    std::optional<ohm::PrintOutcome> printed;
    // Its print dialog, made on the first press of that button, offers the
    // file the save offers, as the one of Ctrl+P does.
    const OfferFileInPrintDialog offer(dialog, request.suggestedFile);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* on) {
        if (!previewEngine)
            previewEngine = on->paintEngine();
        if (on->paintEngine() == previewEngine)
            document.paint(*on);
        else
            printed = printOn(*on, document, result);
    });
    dialog.exec();
    return printed.value_or(ohm::PrintOutcome::Cancelled);
}

#include "print_module.moc"
