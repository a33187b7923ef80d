// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 3, lower half: allowable current of a CV, CVT or IV cable.

#include "blocks/block.h"

namespace ohm {

extern const Block cableAmpacityBlock;

} // namespace ohm
