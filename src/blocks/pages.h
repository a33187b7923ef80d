// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's pages, in tab order: each page's caption, its blocks (upper
// block first) and the heading of its calculation sheet. The window, the
// sheets and the tests take pages and their blocks from here.

#include "blocks/block.h"
#include "blocks/block_tables.h"
#include "blocks/sheet.h"

#include <span>
#include <string>
#include <string_view>

namespace ohm {

struct Page {
    std::string_view caption;             // the tab's caption, e.g. "照度計算"
    std::span<const Block* const> blocks; // upper block first

    // The heading of the page's calculation sheet: "【照度計算】".
    std::string sheetHeading() const { return "【" + std::string(caption) + "】"; }
};

std::span<const Page> allPages();
// Every block of the window, page by page, upper block first.
std::span<const Block* const> allBlocks();

// The page a block sits on, and that page's 0-based position in allPages().
const Page& pageOf(const Block& block);
int pageIndexOf(const Block& block);

// The page's calculation sheet, computed afresh from the fields as they stand:
// its heading, then each block's part in order. Changes no field.
Sheet pageSheet(const Page& page, const Fields& fields);

// The tables of a block as its fields stand, headed by the block's heading or,
// for a block that fills its page, the page's caption; a block without tables
// gives none.
BlockTables blockTables(const Block& block, const Fields& fields);

} // namespace ohm
