// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A result field's tooltip as it is about to show: the value the field shows,
// whole, the rule of its note, and, for a note that asks for them, the figures
// behind that value, taken from the block's sheet (the same lines the 計算書
// prints, with the exact figures):
//
//   電圧降下 e = 4.45 V
//   電圧降下 e = K × L × I / (1000 × A)  (V)
//   ...
//
//   電圧降下 e = K×L×I/(1000×A) = 17.8×100×150/(1000×60) = 4.45 V
//   電圧降下率 = e×100/V = 4.45×100/100 = 4.45 %
//     → 基準電圧 V = 100 V（...）

#include "blocks/block.h"

#include <string>
#include <string_view>

namespace ohm {

// The sheet's lines behind a result field: its own line and the entries under
// it (remarks, and figures the page does not show) up to the next entry of
// another kind, as the sheet's own row lines (rowLine), each one step less in
// than on the sheet, so the figure's line stands flush left. Empty when the field
// shows no value (empty or "---") or not the value its sheet computes from the
// fields as they stand: a reset rule set it to 0, or an input changed since
// the button was pressed. Computes afresh; changes no field.
std::string fieldFigures(const Block& block, const Fields& fields, std::string_view field);

// The field's value line, the verdict a press gave it (fieldVerdicts, one
// line a reason, 「e = 2.91 V は許容値 2 V を超過」), the note's rule, then,
// when the note asks for figures and there are any, a blank line and the
// field's figures.
std::string fieldTip(const Block& block, const Fields& fields, const FieldNote& note, std::string_view verdict = {});

} // namespace ohm
