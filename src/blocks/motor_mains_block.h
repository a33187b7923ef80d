// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 3, upper half: wire size and breaker for 3φ3W 200 V motor mains.

#include "blocks/block.h"

namespace ohm {

extern const Block motorMainsBlock;

} // namespace ohm
