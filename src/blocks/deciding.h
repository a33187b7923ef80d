// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures that decide a press of a block (Block::deciding), found among
// its sheet's rows, for the report's 判定一覧: the line a checker reads first
// before redoing the sheet by hand.
//   電圧降下 → "電圧降下 e = 4.45 V、電圧降下率 = 4.45 %"
//   照度計算 with no lamp count → "所要LAMP数 ≒ 17.4 本"

#include "blocks/block.h"
#include "blocks/sheet.h"

#include <span>
#include <string>
#include <vector>

namespace ohm {

// The results and lookups of `rows` that the block names as deciding it, in
// the block's order: its figures, or its `otherwise` when none of those
// holds a figure other than 0. Empty when the sheet holds none of them (a
// press that computed nothing, such as one with no wiring system chosen).
std::vector<const SheetRow*> decidingRows(const Block& block, std::span<const SheetRow> rows);

// Those rows as the summary writes them, each "caption = value unit" ("≒"
// for a figure the sheet rounded): "電圧降下 e ≒ 0.74 V".
std::vector<std::string> decidingFigures(const Block& block, std::span<const SheetRow> rows);
// The same on one line, joined by "、"; empty when there are none.
std::string decidingText(const Block& block, std::span<const SheetRow> rows);

} // namespace ohm
