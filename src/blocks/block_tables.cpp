// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/block_tables.h"

#include "blocks/block.h"
#include "blocks/pages.h"

namespace ohm {

BlockTables blockTables(const Block& block, const Fields& fields)
{
    BlockTables tables;
    if (block.tables)
        block.tables(block, fields, tables);
    // A block that fills its page is named by the page.
    if (tables.heading.empty())
        tables.heading = std::string(pageOf(block).caption);
    return tables;
}

} // namespace ohm
