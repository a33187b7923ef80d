// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 4, lower half: transformer capacity of an apartment building.

#include "blocks/block.h"

namespace ohm {

extern const Block apartmentTransformerBlock;

} // namespace ohm
