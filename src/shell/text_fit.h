// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far captions and fields may tighten their letter spacing to fit the
// rectangles the layout was drawn for, in steps of a quarter pixel.

#include <QtGlobal>

#include <optional>

namespace ohm {

inline constexpr qreal kSpacingStep = 0.25;
inline constexpr qreal kTightestSpacing = -1.0; // tighter than a pixel a letter stops being legible

// The loosest letter spacing at which the text fits, trying 0 and then each
// step tighter down to kTightestSpacing; none when even that fails, in which
// case fits was last asked at kTightestSpacing.
template <typename Fits>
std::optional<qreal> loosestFittingSpacing(Fits fits)
{
    for (qreal spacing = 0; spacing >= kTightestSpacing; spacing -= kSpacingStep)
        if (fits(spacing))
            return spacing;
    return std::nullopt;
}

} // namespace ohm
