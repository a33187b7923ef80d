// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program asks of its print module (printing.h) and what it hears
// back: the dialog's settings, the document to paint, and the outcome. Both
// sides build from this header.

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QWidget;

namespace ohm {

// A document that the print module paints on the printer the user chose, as
// often as the preview asks for its pages.
class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    // Paints every page on `printer`, whose page layout is set; false when the
    // printer did not take it (it failed to start or to take the job).
    virtual bool paint(QPagedPaintDevice& printer) const = 0;
};

struct PrintRequest {
    QWidget* parent;
    QPageLayout layout;
    QString documentName;
    QString dialogTitle;
    // The file the dialog offers when the user prints to a file.
    QString suggestedFile;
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

} // namespace ohm
