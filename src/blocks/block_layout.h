// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a block's drawing implies beyond positions: which caption names each
// field, and the order the keyboard visits its controls in.

#include "blocks/block.h"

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

// The block's control of that name. Null when it has none.
const ControlDef* controlNamed(const Block& block, std::string_view name);

// The block's button: the control whose Click it handles. Null when none.
const ControlDef* buttonOf(const Block& block);

} // namespace ohm
