// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing through the system's print dialog, from a module loaded on first
// use (ohmbrel-print.so, beside the program in the build tree and in
// <libdir>/ohmbrel once installed), so that starting the program never loads
// Qt Print Support. The module is a Qt plugin of the interface in printing.h.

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
    // The file the dialog offers when the user prints to a file.
    QString suggestedFile;
    // Paints the document; false when the printer did not take it.
    bool (*paint)(QPagedPaintDevice& printer, void* context);
    void* context;
};

enum class PrintOutcome { Printed = 0, Cancelled = 1, NoPrinter = 2, NoModule = 3, ToFile = 4, Failed = 5 };

// What came of it, besides the outcome.
struct PrintResult {
    QString printer;    // Printed, Failed: the printer's name
    QString file;       // ToFile: the file the user chose
    QPageLayout layout; // ToFile: the pages the user chose
    QString reason;     // Failed: the print system's reason, if it gave one;
                        // NoModule: where the module was looked for and why it failed
};

// Shows the print dialog and, once the user accepts, paints on the printer.
// ToFile: the user chose to print to a file, which the module leaves to the
// caller to write as a saved PDF is written, whole or not at all.
// Failed: the printer did not take the job.
// NoPrinter: Windows has no printer to offer (its print dialog needs one).
// NoModule: the module could not be loaded, or is of another version than
// the program's and was refused without being loaded.
PrintOutcome printThroughDialog(const PrintRequest& request, PrintResult* result);

// Shows the pages as the printer would get them (Qt's print preview, of the
// request's layout) with a print button of its own, which asks for the
// printer as printThroughDialog does and ends as it does: Printed, ToFile or
// Failed. Closed without printing: Cancelled. Never NoPrinter: the preview
// needs no printer.
PrintOutcome previewThroughDialog(const PrintRequest& request, PrintResult* result);

} // namespace ohm
