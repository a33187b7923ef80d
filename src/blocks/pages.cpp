// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/pages.h"

#include "blocks/apartment_feeder_block.h"
#include "blocks/apartment_transformer_block.h"
#include "blocks/cable_ampacity_block.h"
#include "blocks/motor_mains_block.h"
#include "blocks/room_illumination_block.h"
#include "blocks/voltage_drop_block.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ohm {
namespace {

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
    for (std::size_t i = 0; i < std::size(kPages); ++i)
        for (const Block* onPage : kPages[i].blocks)
            if (onPage == &block)
                return static_cast<int>(i);
    // Every block is placed on a page; one that is not is a programming error
    // that every window test would hit at once.
    std::fprintf(stderr, "block %.*s is on no page\n", static_cast<int>(block.name.size()), block.name.data());
    std::abort();
}

const Page& pageOf(const Block& block)
{
    return kPages[static_cast<std::size_t>(pageIndexOf(block))];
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
