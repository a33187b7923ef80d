// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window-wide tests know of the blocks without restating their
// handlers. The reset lists and the fields each button writes are found by
// running the blocks' own handlers against a recording Fields. The results a
// press should show are computed here, one small function per block, by the
// pure calculators from the inputs as the fields show them.

#include "blocks/block.h"
#include "blocks/pages.h"
#include "values/field_values.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ohm::test {

// The window as a test sees it: the text of a field, whether a radio is checked.
struct FieldView {
    std::function<std::string(std::string_view)> text;
    std::function<bool(std::string_view)> isChecked;

    double number(std::string_view field) const { return readNumber(text(field)); }
};

// Field name -> text.
using Results = std::map<std::string, std::string, std::less<>>;

// The results a press of the block's button shows; empty when it computes
// nothing. A block with no function here fails the test that asks for it.
bool expectedPress(const Block& block, const FieldView& view, Results& out);

// What the blocks' own handlers say about the window: the fields each watched
// field's Change leaves at "0" (following the chain through other watched
// fields), and the fields each button writes.
class BlockRules {
public:
    BlockRules();

    bool isWatched(std::string_view field) const { return m_resets.count(field) > 0; }
    // Every field the Change of this watched field leaves at "0", the chain included.
    const std::set<std::string, std::less<>>& resets(std::string_view field) const;
    // Every field this button's press may write.
    const std::set<std::string, std::less<>>& writes(std::string_view button) const;

private:
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> m_resets;
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> m_writes;
};

} // namespace ohm::test
