// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rectangle of the layout in logical pixels (the rule is in
// blocks/window_layout.h). Qt scales logical pixels for high-DPI screens itself.

#include "blocks/window_layout.h"

#include <QRect>

namespace ohm {

constexpr QRect twipsToPixels(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace ohm
