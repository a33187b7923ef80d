// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 4, upper half: main feeder of an apartment building.

#include "blocks/block.h"

namespace ohm {

extern const Block apartmentFeederBlock;

} // namespace ohm
