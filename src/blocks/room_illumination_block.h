// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 1, "照度計算": room index, required lamps and average illuminance.

#include "blocks/block.h"

namespace ohm {

extern const Block roomIlluminationBlock;

} // namespace ohm
