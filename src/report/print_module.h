// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing through the system's print dialog, from a module loaded on first
// use (ohmbrel-print.so, beside the program in the build tree and in
// <libdir>/ohmbrel once installed), so that starting the program never loads
// Qt Print Support.

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QWidget;

namespace ohm {

struct PrintRequest {
    QWidget* parent;
    QPageLayout layout;
    QString documentName;
    QString dialogTitle;
    void (*paint)(QPagedPaintDevice& printer, void* context);
    void* context;
};

enum class PrintOutcome { Printed = 0, Cancelled = 1, NoPrinter = 2, NoModule = 3 };

// Shows the print dialog and, once the user accepts, paints on the printer.
// NoPrinter: Windows has no printer to offer (its print dialog needs one).
// NoModule: the module could not be loaded; `reason` says where it was
// looked for and why it failed.
PrintOutcome printThroughDialog(const PrintRequest& request, QString* reason);

} // namespace ohm

// The module's one entry point: a PrintOutcome other than NoModule.
extern "C" int ohmbrel_print(const ohm::PrintRequest* request);
