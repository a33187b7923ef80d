#include "blocks/all_blocks.h"

#include "blocks/room_illumination_block.h"

namespace ohm {

std::span<const Block* const> allBlocks()
{
    static const Block* const blocks[] = {
        &roomIlluminationBlock,
    };
    return blocks;
}

} // namespace ohm
