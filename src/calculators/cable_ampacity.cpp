// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/cable_ampacity.h"

#include "values/field_values.h"

namespace ohm {
namespace {

// Looks up a cable size among text keys and hands back the whole row, leaving the choice of cable
// type to the caller.
constexpr AmpacityRow kRows[] = {
    {"8", "35", "59", "42"},      {"14", "48", "81", "61"},     {"22", "62", "105", "80"},
    {"38", "84", "145", "113"},   {"60", "105", "185", "152"},  {"100", "140", "250", "208"},
    {"150", "175", "320", "276"}, {"200", "210", "380", "328"}, {"250", "230", "430", "389"},
};

} // namespace

std::span<const AmpacityRow> ampacityRows()
{
    return kRows;
}

// The pointer refers to the static table, so it stays valid and must not be freed; check it for
// null first.
const AmpacityRow* cableAmpacity(double size)
{
    for (const AmpacityRow& row : kRows)
        if (matchesKey(size, row.size))
            return &row;
    return nullptr;
}

} // namespace ohm
