// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/pages.h"

#include "blocks/apartment_feeder_block.h"
#include "blocks/block_layout.h"
#include "blocks/apartment_transformer_block.h"
#include "blocks/cable_ampacity_block.h"
#include "blocks/motor_mains_block.h"
#include "blocks/room_illumination_block.h"
#include "blocks/voltage_drop_block.h"

#include <cassert>
#include <vector>

namespace ohm {
namespace {

// Groups the blocks into pages through constant arrays and answers, for a block or a page, where
// it sits and what tables or sheet it gives. Each page views one array, so the order written here
// fixes the tab order and which block comes first on a page. Tables and sheets are built afresh on
// each call by running the block's own functions on the caller's fields, while the flat list of
// blocks is built once and kept.
constexpr const Block* kLighting[] = {&roomIlluminationBlock};
constexpr const Block* kVoltageDrop[] = {&voltageDropBlock};
constexpr const Block* kPowerAndCables[] = {&motorMainsBlock, &cableAmpacityBlock};
constexpr const Block* kApartments[] = {&apartmentFeederBlock, &apartmentTransformerBlock};

constexpr Page kPages[] = {
    {"照度計算", kLighting},
    {"電圧降下", kVoltageDrop},
    {"動力・電線", kPowerAndCables},
    {"集合住宅", kApartments},
};

} // namespace

std::span<const Page> allPages()
{
    return kPages;
}

std::span<const Block* const> allBlocks()
{
    // Static because the returned span views this vector's storage, which has to outlive the call;
    // it is filled on the first call.
    static const std::vector<const Block*> blocks = [] {
        std::vector<const Block*> all;
        for (const Page& page : kPages)
            all.insert(all.end(), page.blocks.begin(), page.blocks.end());
        return all;
    }();
    return blocks;
}

int pageIndexOf(const Block& block)
{
    // Compares addresses, not names: a copy of a block would be found on no page.
    for (std::size_t i = 0; i < std::size(kPages); ++i)
        for (const Block* onPage : kPages[i].blocks)
            if (onPage == &block)
                return static_cast<int>(i);
    // Every block the window holds comes from the pages, so one on no page is
    // a programming error; a release build takes it for the first page's.
    assert(!"the block is on no page");
    return 0;
}

const Page& pageOf(const Block& block)
{
    return kPages[static_cast<std::size_t>(pageIndexOf(block))];
}

BlockTables blockTables(const Block& block, const Fields& fields)
{
    BlockTables tables;
    // A block without a tables function leaves the list empty, but its heading is still set below.
    if (block.tables)
        block.tables(block, fields, tables);
    // A block that fills its page is named by the page.
    const ControlDef* heading = block.heading.empty() ? nullptr : controlNamed(block, block.heading);
    tables.heading = std::string(heading ? heading->text : pageOf(block).caption);
    return tables;
}

Sheet pageSheet(const Page& page, const Fields& fields)
{
    Sheet sheet;
    sheet.heading(page.sheetHeading());
    for (const Block* block : page.blocks)
        if (block->sheet)
            block->sheet(*block, fields, sheet);
    return sheet;
}

} // namespace ohm
