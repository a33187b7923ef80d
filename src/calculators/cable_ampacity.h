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

    // The allowable current of the type, as the table writes it ("185").
    constexpr std::string_view current(CableType type) const
    {
        switch (type) {
        case CableType::CV:
            return cv;
        case CableType::CVT:
            return cvt;
        case CableType::IV:
            return iv;
        }
        return {};
    }
};

// The table in the order its keys are tested.
std::span<const AmpacityRow> ampacityRows();

// The row of the allowable-current table for the size S; null when the size
// is no key. Sizes are matched key by key ("8" to "250") with matchesKey, so
// 60, 060 and 60.0 all find "60". Example: 60 -> the row "60" (CV 105, CVT
// 185, IV 152); 59.9 -> none.
//   size  8  14  22  38  60 100 150 200 250
//   CV   35  48  62  84 105 140 175 210 230
//   CVT  59  81 105 145 185 250 320 380 430
//   IV   42  61  80 113 152 208 276 328 389
const AmpacityRow* cableAmpacity(double size);

} // namespace ohm
