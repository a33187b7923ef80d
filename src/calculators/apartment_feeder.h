// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Main feeder of an apartment building: total capacity with the demand factor
// for the number of dwellings, main switch rating and trunk cable size.

#include <span>
#include <string_view>

namespace ohm {

// The divisor that turns the total (kVA) into the current I (A) the step table
// is read by: I = total / 0.2, 0.2 being the double nearest to 0.2. The page's
// formula texts print it from here.
inline constexpr double kFeederCurrentDivisor = 0.2;

struct FeederDemandFactor {
    std::string_view dwellings; // key, matched with matchesKey
    double factor;
};

struct FeederStep {
    double below; // applies when I < below (A)
    double mainSwitch;
    double trunkSize;
};

// The tables in the order they are tested.
std::span<const FeederDemandFactor> feederDemandFactors();
std::span<const FeederStep> feederSteps();

struct ApartmentFeederResult {
    double total = 0;      // kVA: (p × n) × f
    double mainSwitch = 0; // A
    double trunkSize = 0;  // sq
    double factor = 0;     // demand factor f
    int factorRow = -1;    // the row of feederDemandFactors() that matched; -1 for none
    double current = 0;    // I = total / 0.2 (A), not shown on the page
    int step = -1;         // the row of feederSteps() that applied; -1 beyond the table
};

// Demand factor f by dwellings n, keys "1" to "30" matched with matchesKey
// (1-5: 1, 6: 0.91, 7: 0.83, ... 29-30: 0.49; any other count, a fraction or a
// negative value: 0). The current I = total / 0.2 picks the pair of the
// smallest limit above it (a current equal to a limit does not take that row):
//   I < 50 -> 50 A, 8 sq      I < 150 -> 150, 60    I < 300 -> 300, 150
//   I < 75 -> 75, 14          I < 175 -> 175, 60    I < 350 -> 350, 200
//   I < 100 -> 100, 22        I < 200 -> 200, 100   I < 400 -> 400, 250
//   I < 125 -> 125, 38        I < 225 -> 225, 100   I ≥ 400 -> 0, 0
//                             I < 250 -> 250, 100
// Example: p 6, n 10 -> f 0.70, total 42, I 210 -> 225 A, 100 sq.
// A total that is not a number (an overflowing p times a zero factor) leaves
// the switch and the trunk undefined too.
ApartmentFeederResult apartmentFeeder(double p, double n);

} // namespace ohm
