// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a block's reset rules clear, as the rules themselves do it: typing
// into a watched input sets other fields of the block to 0, its results and
// sometimes inputs too, and a cleared field's own rule then clears further.
// The window marks a cleared input with resetNotice, and the README and the
// users' guide list these effects (a test holds them to the rules):
//
//   照度計算  間口 X  -> LAMP本数 (input); 面積 A, 部屋指数, 平均照度E, 所要LAMP数
//   集合住宅  戸当容量 -> 戸数 (input), and through 戸数's rule 総容量, ﾒｲﾝSW, 幹線ｻｲｽﾞ

#include "blocks/block.h"

#include <string>
#include <string_view>
#include <vector>

namespace ohm {

struct ResetEffect {
    std::string_view field;                     // the input typed into, e.g. "Text1"
    std::vector<std::string_view> inputs = {};  // the inputs it clears, in the block's order
    std::vector<std::string_view> results = {}; // the results it clears, in the block's order
};

// Every watched input of the block with what typing into it clears, found by
// running the block's Change handlers (and those of the fields they clear),
// in the order of the block's controls.
std::vector<ResetEffect> resetEffects(const Block& block);

// The name of a field in a sentence: its caption without "=", and without
// the "ｘ" a caption of a factor begins with ("ｘ　戸数" gives "戸数"); a
// name several fields of the block share, with its row ("戸数（2行目）").
std::string fieldName(const Block& block, std::string_view field);

// What a cleared input says: "間口 X を変えたので 0 に戻しました" for Text1.
std::string resetNotice(const Block& block, std::string_view typed);

} // namespace ohm
