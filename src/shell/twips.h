// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout is drawn in twips (1/1440 inch); at 96 dots per inch 15 twips make
// one logical pixel. Qt scales logical pixels for high-DPI screens itself.

#include <QRect>

namespace ohm {

inline constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

constexpr QRect twipsToPixels(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace ohm
