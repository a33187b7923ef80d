#pragma once
// The program's icon: 50 × 50 pixels in shades of grey, 8 bits a pixel,
// drawn here rather than loaded so that it costs no file and no decoder.

#include <QIcon>
#include <QImage>

namespace ohm {

inline constexpr int kIconSize = 50;

// A grey plate with a lightning bolt over a level line (Format_Grayscale8).
QImage appIconImage();
QIcon appIcon();

} // namespace ohm
