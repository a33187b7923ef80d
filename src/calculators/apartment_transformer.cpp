// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/apartment_transformer.h"

#include "values/field_values.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace ohm {
namespace {

// Adds a base load and three excess loads, each reduced by a demand factor, and picks the smallest
// listed transformer that covers the sum. The main dwelling count selects one pair of factors: the
// first scales the base, the second all three excess rows. Group and size rows are reported as
// indexes into the tables the accessors expose.
constexpr TransformerFactorGroup kGroups[] = {
    {0, 0, 0, 0},         {1, 4, 1, 0.64},      {5, 6, 0.95, 0.64},   {7, 8, 0.87, 0.64},   {9, 10, 0.78, 0.64},
    {11, 20, 0.67, 0.48}, {21, 30, 0.64, 0.44}, {31, 40, 0.61, 0.41}, {41, 50, 0.60, 0.40},
};
// Kept out of kGroups so the key search never reaches it; the -1 bounds are not tested as keys.
constexpr TransformerFactorGroup kOtherCounts{-1, -1, 0.55, 0.35};

// Must stay in descending order: the size scan keeps the last match, which is then the smallest
// sufficient size.
constexpr double kSizes[] = {300, 200, 150, 100, 75, 50, 30, 20, 10};

// Keys are tested one by one, "0" first, then "1" to "50" in ascending order.
int factorGroup(double n)
{
    for (int i = 0; i < static_cast<int>(std::size(kGroups)); ++i)
        for (int key = kGroups[i].firstKey; key <= kGroups[i].lastKey; ++key)
            if (matchesKey(n, std::to_string(key)))
                return i;
    return -1;
}

} // namespace

std::span<const TransformerFactorGroup> transformerFactorGroups()
{
    return kGroups;
}

const TransformerFactorGroup& transformerOtherCounts()
{
    return kOtherCounts;
}

std::span<const double> transformerSizes()
{
    return kSizes;
}

ApartmentTransformerResult apartmentTransformer(const ApartmentTransformerInput& in)
{
    ApartmentTransformerResult r;
    r.factorGroup = factorGroup(in.dwellings);
    // The -1 of an unmatched count is turned into the fallback pair here, before it could index
    // kGroups.
    const TransformerFactorGroup& f = r.factorGroup < 0 ? kOtherCounts : kGroups[r.factorGroup];
    r.f1 = f.base;
    r.f2 = f.excess;
    r.base = (in.dwellings * kBaseKvaPerDwelling) * f.base;
    for (int i = 0; i < 3; ++i)
        r.excess[i] = (in.rows[i].dwellings * in.rows[i].perDwelling) * f.excess;
    r.total = ((r.base + r.excess[0]) + r.excess[1]) + r.excess[2];

    // A NaN total would match no size and leave 0, which stands for a total above 300 kVA.
    if (std::isnan(r.total)) {
        r.size = std::numeric_limits<double>::quiet_NaN();
        return r;
    }
    // The total is compared as shown (15 digits): 94.05 + 5.95 is held as
    // 100.00000000000001, shows as 100 and takes the 100 kVA transformer.
    const double total = shownValue(r.total);
    r.size = 0; // above 300 kVA
    // N 12 with empty excess rows totals about 24.12: sizes 300 down to 30 each replace the last,
    // 20 fails, and 30 kVA at row 6 remains.
    for (int i = 0; i < static_cast<int>(std::size(kSizes)); ++i)
        if (total <= kSizes[i]) {
            r.size = kSizes[i];
            r.sizeRow = i;
        }
    return r;
}

} // namespace ohm
