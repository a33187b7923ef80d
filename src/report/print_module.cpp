// SPDX-License-Identifier: GPL-3.0-or-later
// The printing part of the report, built as a module of its own: Qt Print
// Support costs about 1.5 M instructions to load and relocate, which every
// start would pay though most sessions never print. The report loads this
// module the first time the user prints (print_module.h).
#include "report/print_module.h"

#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

extern "C" Q_DECL_EXPORT int ohmbrel_print(const ohm::PrintRequest* request, ohm::PrintResult* result)
{
    using ohm::PrintOutcome;
    QPrinter printer(QPrinter::HighResolution);
#ifdef Q_OS_WIN
    // Windows' print dialog lists the system's printers only. With none
    // installed Qt's printer falls back to writing a PDF, and the dialog
    // returns at once without showing anything.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return static_cast<int>(PrintOutcome::NoPrinter);
#endif
    printer.setPageLayout(request->layout);
    printer.setDocName(request->documentName);
    QPrintDialog dialog(&printer, request->parent);
    dialog.setObjectName(QStringLiteral("ReportPrintDialog"));
    dialog.setWindowTitle(request->dialogTitle);
    // The file the save offers, in the field that printing to a file takes.
    // Not through the printer's output file name: a printer with one is set
    // to write a PDF, and the dialog would choose the file over the printer.
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        file->setText(request->suggestedFile);
    if (dialog.exec() != QDialog::Accepted)
        return static_cast<int>(PrintOutcome::Cancelled);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        result->file = printer.outputFileName();
        result->layout = printer.pageLayout();
        return static_cast<int>(PrintOutcome::ToFile);
    }
    result->printer = printer.printerName();
    if (!request->paint(printer, request->context) || printer.printerState() == QPrinter::Error
        || printer.printerState() == QPrinter::Aborted)
        return static_cast<int>(PrintOutcome::Failed);
    return static_cast<int>(PrintOutcome::Printed);
}
