// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's own layout, in twips from its client area's corner, as drawn:
// its size, the page container that holds the blocks, and the credit line
// beside it. The shell builds the window from it, and the start-up
// benchmark's reference window copies it.

#include "blocks/block.h"

namespace ohm {

inline constexpr int kClientWidth = 5205;
inline constexpr int kClientHeight = 4005;
inline constexpr ControlDef kContainer{"SSTab1", ControlKind::Label, "", 240, 120, 4725, 3660};
inline constexpr ControlDef kCredit{"Label8", ControlKind::Label, "Tallowick", 3840, 3840, 1095, 255};

// The layout is drawn in twips (1/1440 inch); at 96 dots per inch 15 twips
// make one logical pixel, to the nearest pixel.
inline constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

// Labels of two lines' height wrap their text.
inline constexpr int kTwoLineHeight = 375;

} // namespace ohm
