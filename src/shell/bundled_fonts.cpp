// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/bundled_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

namespace ohm {

// Makes the font files kept beside the executable available to the application by family name; the
// application object must exist first, as the folder is found through it.
int loadBundledFonts()
{
    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    int loaded = 0;
    const QStringList files = dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.ttc"), QStringLiteral("*.otf")},
                                            QDir::Files, QDir::Name);
    // A file Qt cannot load gives -1 and is passed over, so three files with one broken return 2.
    for (const QString& file : files)
        if (QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0)
            ++loaded;
    return loaded;
}

} // namespace ohm
