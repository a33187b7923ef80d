// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A press's inputs put back into a block: the radio choices, then the input
// texts as typing would set them. The one way inputs go back, whether into a
// window without widgets to compute a stored press again (blocks/replay.h) or
// into the calculator's own fields to revise an entry.

#include "blocks/block.h"

#include <string_view>

namespace ohm {

// Fields that can also take a radio choice.
class InputFields : public Fields {
public:
    // Checks `member` of the group and no other; none of them when empty.
    virtual void choose(const RadioGroupDef& group, std::string_view member) = 0;
};

// Checks each group's member as `inputs` holds it ("" for none checked), then
// sets each input field of the block to its text, in the block's order.
// Groups, members and fields the block lacks are passed over, and a field the
// inputs do not hold keeps its text. Setting a field raises its Change, whose
// reset rule sets only fields after it; should one reach back to a field
// already set, another round sets that one again (a field whose text is
// already right raises no Change, so the rounds come to rest).
void applyInputs(const Block& block, const PressedInputs& inputs, InputFields& fields);

} // namespace ohm
