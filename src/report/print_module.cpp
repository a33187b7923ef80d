// SPDX-License-Identifier: GPL-3.0-or-later
// The printing part of the report, built as a module of its own: Qt Print
// Support costs about 1.5 M instructions to load and relocate, which every
// start would pay though most sessions never print. The report loads this
// module the first time the user prints (print_module.h).
#include "report/print_module.h"

#include <QPrintDialog>
#include <QPrinter>

extern "C" Q_DECL_EXPORT bool ohmbrel_print(const ohm::PrintRequest* request)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(request->layout);
    printer.setDocName(request->documentName);
    QPrintDialog dialog(&printer, request->parent);
    dialog.setObjectName(QStringLiteral("ReportPrintDialog"));
    dialog.setWindowTitle(request->dialogTitle);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request->paint(printer, request->context);
    return true;
}
