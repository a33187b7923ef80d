// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing through the system's print dialog, from a module loaded on first
// use (ohmbrel-print.so, beside the program in the build tree and in
// <libdir>/ohmbrel once installed), so that starting the program never loads
// Qt Print Support. The module is a Qt plugin of the interface in printing.h.

#include "print/print_request.h"

#include <QString>
#include <QStringList>

namespace ohm {

class Printing;

// Shows the print dialog and, once the user accepts, paints `document` on the
// printer.
// ToFile: the user chose to print to a file, which the module leaves to the
// caller to write as a saved PDF is written, whole or not at all.
// Failed: the printer did not take the job.
// NoPrinter: Windows has no printer to offer (its print dialog needs one).
// NoModule: the module could not be loaded, or is of another version than
// the program's and was refused without being loaded.
PrintOutcome printThroughDialog(const PrintRequest& request, const PrintDocument& document, PrintResult* result);

// Shows the pages as the printer would get them (Qt's print preview, of the
// request's layout) with a print button of its own, which asks for the
// printer as printThroughDialog does and ends as it does: Printed, ToFile or
// Failed. Closed without printing: Cancelled. Never NoPrinter: the preview
// needs no printer.
PrintOutcome previewThroughDialog(const PrintRequest& request, const PrintDocument& document, PrintResult* result);

// Where the module is looked for, first first: beside the program, then where
// it is installed relative to the program. Paths without the platform's
// suffix (.so, .dll), which the loader adds.
QStringList printModuleFiles();

// The print interface of the first of `files` that is a print module of this
// program's version, loaded. Null when there is none, with `reason` saying,
// for each file, why not: missing, no module (the plugin loader's reason), or
// a module of another version, which is refused without being loaded.
Printing* loadPrintModule(const QStringList& files, QString* reason);

} // namespace ohm
