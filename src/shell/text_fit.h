// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far captions and fields may tighten their letter spacing to fit the
// rectangles the layout was drawn for, in steps of a quarter pixel.

#include <QtGlobal>

namespace ohm {

inline constexpr qreal kSpacingStep = 0.25;
inline constexpr qreal kTightestSpacing = -1.0; // tighter than a pixel a letter stops being legible

} // namespace ohm
