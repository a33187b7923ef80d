// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/app_icon.h"
#include "shell/app_icon_pixels.h"

#include <QPixmap>

namespace ohm {

QIcon appIcon()
{
    // The pixels the build drew with appIconImage(): the same picture, with
    // no painting at start.
    static_assert(sizeof kAppIconPixels == kIconSize * kIconSize);
    const QImage image(kAppIconPixels, kIconSize, kIconSize, kIconSize, QImage::Format_Grayscale8);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace ohm
