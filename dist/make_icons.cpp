// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon for the hicolor theme: the 50 × 50 grey icon and
// the sizes desktops look for (with transparent corners), all drawn from the
// same design.
//   make_icons OUTDIR ID  ->  OUTDIR/NxN/apps/ID.png
#include "shell/app_icon.h"

#include <QDir>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons OUTDIR ID\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString id = QString::fromLocal8Bit(argv[2]);
    for (int size : {16, 22, 24, 32, 48, 50, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        // The 50 x 50 icon is the window's own, grey on white; the others have
        // transparent corners.
        const QImage image = ohm::appIconImage(size, size == ohm::kIconSize ? ohm::IconGround::White
                                                                            : ohm::IconGround::Transparent);
        if (!QDir().mkpath(dir) || !image.save(dir + QLatin1Char('/') + id + QStringLiteral(".png"))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
