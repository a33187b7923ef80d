#pragma once
// Every block of the window, in the order they are placed.

#include "blocks/block.h"

#include <span>
#include <vector>

namespace ohm {

std::span<const Block* const> allBlocks();
// The blocks of one page (0-based), upper block first.
std::vector<const Block*> blocksOnPage(int page);

} // namespace ohm
