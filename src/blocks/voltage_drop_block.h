// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 2, "電圧降下": voltage drop and the wire size for an allowed drop.

#include "blocks/block.h"

namespace ohm {

extern const Block voltageDropBlock;

} // namespace ohm
