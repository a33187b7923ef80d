// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding and loading the print module (printThroughDialog's first step).

#include <QString>
#include <QStringList>

namespace ohm {

class Printing;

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
