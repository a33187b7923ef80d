// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Allowable current of CV, CVT and IV cables by size.

#include <span>
#include <string_view>

namespace ohm {

enum class CableType { CV, CVT, IV };

struct AmpacityRow {
    std::string_view size; // key, matched with matchesKey
    std::string_view cv, cvt, iv;
};

// The table in the order its keys are tested.
std::span<const AmpacityRow> ampacityRows();

// The entry of the allowable-current table for the type and the size S, as the
// text the page shows. Sizes are matched key by key ("8" to "250") with
// matchesKey, so 60, 060 and 60.0 all find "60"; a size that matches no key
// gives "0". Example: CVT, 60 -> "185"; CV, 60 -> "105"; IV, 59.9 -> "0".
//   size  8  14  22  38  60 100 150 200 250
//   CV   35  48  62  84 105 140 175 210 230
//   CVT  59  81 105 145 185 250 320 380 430
//   IV   42  61  80 113 152 208 276 328 389
std::string_view cableAmpacity(CableType type, double size);

// The row of ampacityRows() whose key the size matches; -1 for none.
int ampacityRow(double size);

} // namespace ohm
