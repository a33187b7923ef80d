// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/cable_ampacity.h"

#include "values/field_values.h"

#include <iterator>

namespace ohm {
namespace {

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

int ampacityRow(double size)
{
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i)
        if (matchesKey(size, kRows[i].size))
            return i;
    return -1;
}

std::string_view cableAmpacity(CableType type, double size)
{
    const int i = ampacityRow(size);
    if (i < 0)
        return "0";
    switch (type) {
    case CableType::CV:
        return kRows[i].cv;
    case CableType::CVT:
        return kRows[i].cvt;
    case CableType::IV:
        return kRows[i].iv;
    }
    return "0";
}

} // namespace ohm
