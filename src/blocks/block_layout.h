// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a block's drawing implies beyond positions: which caption names each
// field, and the order the keyboard visits its controls in.

#include "blocks/block.h"

#include <string>
#include <vector>

namespace ohm {

// The caption label of a text field or radio button, read off the drawing: for
// a field, the label on its row that ends nearest its left edge; for a radio
// button, which has no room for a caption, the nearest label to its right.
// Null when there is none.
const ControlDef* captionOf(const Block& block, const ControlDef& control);

// The unit label of a field: the nearest label to its right on its row that
// is no field's caption ("(A)", "sq", "KVA"). Null when the page shows none.
const ControlDef* unitOf(const Block& block, const ControlDef& field);

// Keyboard order: radio buttons and inputs in reading order (row by row, left
// to right), then the block's button, then its results in reading order.
std::vector<const ControlDef*> keyboardOrder(const Block& block);

// The block's control of that name: the one lookup by name every layer uses.
// Null when it has none (blocks/block_check.h finds such names).
const ControlDef* controlNamed(const Block& block, std::string_view name);

// While one stands, the names controlNamed does not find on this thread are
// added to the list, so that a check sees the misses of code it runs.
class MissedNames {
public:
    explicit MissedNames(std::vector<std::string>& into);
    ~MissedNames();
    MissedNames(const MissedNames&) = delete;
    MissedNames& operator=(const MissedNames&) = delete;

private:
    std::vector<std::string>* m_previous;
};

// The block's button: the control whose Click it handles. Null when none.
const ControlDef* buttonOf(const Block& block);

} // namespace ohm
