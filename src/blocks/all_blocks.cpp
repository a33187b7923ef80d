/*
 * Holds the window's one list of blocks and picks a page's blocks from it. The filter keeps the
 * list's order, so that order decides which block of a page comes first.
 */
#include "blocks/all_blocks.h"

#include "blocks/apartment_feeder_block.h"
#include "blocks/apartment_transformer_block.h"
#include "blocks/cable_ampacity_block.h"
#include "blocks/motor_mains_block.h"
#include "blocks/room_illumination_block.h"
#include "blocks/voltage_drop_block.h"

namespace ohm {

std::span<const Block* const> allBlocks()
{
    // Static, because the returned span only points into this array.
    static const Block* const blocks[] = {
        &roomIlluminationBlock, &voltageDropBlock,     &motorMainsBlock,
        &cableAmpacityBlock,    &apartmentFeederBlock, &apartmentTransformerBlock,
    };
    return blocks;
}

std::vector<const Block*> blocksOnPage(int page)
{
    std::vector<const Block*> onPage;
    for (const Block* block : allBlocks())
        if (block->page == page)
            onPage.push_back(block);
    return onPage;
}

} // namespace ohm
