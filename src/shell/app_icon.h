// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's icon: 50 × 50 pixels in shades of grey, 8 bits a pixel,
// drawn here rather than loaded so that it costs no file and no decoder.

#include <QIcon>
#include <QImage>

namespace ohm {

inline constexpr int kIconSize = 50;

// A grey plate with a lightning bolt over three conductor lines
// (Format_Grayscale8), drawn at any size from the same 50 × 50 design;
// dist/org.ohmbrel.Ohmbrel.svg is the same drawing as a scalable file.
// On a transparent ground (ARGB32) instead, for desktop themes: the plate's
// rounded corners let the panel behind them show.
enum class IconGround { White, Transparent };
QImage appIconImage(int size = kIconSize, IconGround ground = IconGround::White);
// The window icon: the 50 × 50 drawing on white, as the build drew it (its
// pixels are compiled in, so starting the program paints nothing for it).
QIcon appIcon();

} // namespace ohm
