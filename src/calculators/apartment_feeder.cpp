// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/apartment_feeder.h"

#include "values/field_values.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>

namespace ohm {
namespace {

// Scales the capacity p × n by a factor looked up from the dwelling count, then divides the total
// to get the current that picks a switch and trunk. The count must match a key, with nothing
// interpolated between rows, while the current falls into a range. Both tables are also handed out
// as spans, so the row numbers in a result index the same rows a caller sees.
constexpr FeederDemandFactor kFactors[] = {
    {"1", 1},     {"2", 1},     {"3", 1},     {"4", 1},     {"5", 1},     {"6", 0.91},  {"7", 0.83},  {"8", 0.78},
    {"9", 0.73},  {"10", 0.70}, {"11", 0.67}, {"12", 0.64}, {"13", 0.62}, {"14", 0.61}, {"15", 0.59}, {"16", 0.58},
    {"17", 0.57}, {"18", 0.56}, {"19", 0.55}, {"20", 0.54}, {"21", 0.53}, {"22", 0.53}, {"23", 0.52}, {"24", 0.51},
    {"25", 0.51}, {"26", 0.50}, {"27", 0.50}, {"28", 0.50}, {"29", 0.49}, {"30", 0.49},
};

// Limits must stay in descending order, because the scan below keeps its last match.
constexpr FeederStep kSteps[] = {
    {400, 400, 250}, {350, 350, 200}, {300, 300, 150}, {250, 250, 100}, {225, 225, 100}, {200, 200, 100},
    {175, 175, 60},  {150, 150, 60},  {125, 125, 38},  {100, 100, 22},  {75, 75, 14},    {50, 50, 8},
};

int factorRow(double n)
{
    for (int i = 0; i < static_cast<int>(std::size(kFactors)); ++i)
        if (matchesKey(n, kFactors[i].dwellings))
            return i;
    return -1;
}

} // namespace

std::span<const FeederDemandFactor> feederDemandFactors()
{
    return kFactors;
}

std::span<const FeederStep> feederSteps()
{
    return kSteps;
}

ApartmentFeederResult apartmentFeeder(double p, double n)
{
    ApartmentFeederResult r;
    r.factorRow = factorRow(n);
    r.factor = r.factorRow < 0 ? 0 : kFactors[r.factorRow].factor;
    r.total = (p * n) * r.factor;
    r.current = r.total / kFeederCurrentDivisor;
    // NaN fails every comparison, so without this exit the result would keep 0 and 0, the answer
    // for a current beyond the table.
    if (std::isnan(r.current)) {
        r.mainSwitch = r.trunkSize = std::numeric_limits<double>::quiet_NaN();
        return r;
    }
    // The current is compared as shown (15 digits), so a current the page
    // would show as 175 never takes the 175 A row by a rounding error.
    const double current = shownValue(r.current);
    if (current >= kSteps[0].below)
        return r; // beyond the table: 0 and 0
    // No break: each lower limit still above the current overwrites the pair. With p 5 and n 7 the
    // current is about 145.25, so rows 400 down to 150 match, 125 does not, and step 7 (150 A, 60
    // sq) stays.
    for (int i = 0; i < static_cast<int>(std::size(kSteps)); ++i)
        if (current < kSteps[i].below) {
            r.mainSwitch = kSteps[i].mainSwitch;
            r.trunkSize = kSteps[i].trunkSize;
            r.step = i;
        }
    return r;
}

} // namespace ohm
