#pragma once
// Every block of the window, in the order they are placed.

#include "blocks/block.h"

#include <span>

namespace ohm {

std::span<const Block* const> allBlocks();

} // namespace ohm
