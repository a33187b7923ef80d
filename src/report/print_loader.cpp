// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/print_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace ohm {

PrintOutcome printThroughDialog(const PrintRequest& request, PrintResult* result)
{
    using Entry = int (*)(const PrintRequest*, PrintResult*);
    static Entry entry = nullptr;
    if (!entry) {
        // Beside the program, or where it is installed relative to the program
        // (the build tree keeps the same layout: src/ and tests/ beside lib/).
        const QDir here(QCoreApplication::applicationDirPath());
        QStringList tried;
        for (const QString& folder : {here.path(), here.filePath(QStringLiteral(OHMBREL_PRINT_MODULE_DIR))}) {
            QLibrary module(QDir(folder).filePath(QStringLiteral("ohmbrel-print")));
            entry = reinterpret_cast<Entry>(module.resolve("ohmbrel_print"));
            if (entry)
                break;
            tried << module.errorString();
        }
        if (!entry) {
            result->reason = tried.join(QLatin1Char('\n'));
            return PrintOutcome::NoModule;
        }
    }
    switch (const int outcome = entry(&request, result)) {
    case static_cast<int>(PrintOutcome::Printed):
    case static_cast<int>(PrintOutcome::NoPrinter):
    case static_cast<int>(PrintOutcome::ToFile):
    case static_cast<int>(PrintOutcome::Failed):
        return static_cast<PrintOutcome>(outcome);
    default:
        return PrintOutcome::Cancelled;
    }
}

} // namespace ohm
