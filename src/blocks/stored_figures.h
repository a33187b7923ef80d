// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures of an entry as a report file keeps them, and what differs
// between those and the rows computed again when the file is opened. The file
// keeps them only to be compared; what is shown is always computed anew.

#include "blocks/sheet.h"

#include <string>
#include <vector>

namespace ohm {

// A row's figures: its caption (a note's text for a note), its value rounded
// as the sheet rounds it, its unit and its exact value; empty value and exact
// for a row without a figure (a heading, a note).
struct StoredFigure {
    std::string caption, value, unit, exact;
    // A note computed now: its text with exact figures, where it holds
    // rounded ones. Never kept in a file, and no part of what is compared.
    std::string exactNote = {};
    bool operator==(const StoredFigure& o) const
    {
        return caption == o.caption && value == o.value && unit == o.unit && exact == o.exact;
    }
};

// The figures of the rows of one entry, in either figure mode, as they are
// written: one per row.
std::vector<StoredFigure> storedFigures(const std::vector<SheetRow>& rounded, const std::vector<SheetRow>& exact);

// "caption: stored → now" for each row whose figures differ; a row on one
// side only is "保存時になかった行: 面積 A = 29.25 m²" (computed now, not in
// the file) or "保存時にだけあった行: 器具は 18 本（端数を切り上げ）" (in
// the file only), after the others. Rows are matched by what they are (their caption,
// and which of the rows of that caption they are), never by their place, so
// that a row come or gone marks that row alone. Where the rounded figures
// agree, the exact ones say the difference. None when all agree.
//
// A figure written another way from the same exact value is no changed
// figure: a row whose exact figure and unit agree, and a note whose every
// figure, as the file has it, is the exact figure now rounded to the decimals
// the file wrote it with ("2.92 % — …" saved when a percentage was rounded up
// against "2.91272727272727 % — …" now), agree.
std::vector<std::string> changedFigures(const std::vector<StoredFigure>& stored, const std::vector<StoredFigure>& now);

} // namespace ohm
