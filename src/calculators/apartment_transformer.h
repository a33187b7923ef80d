// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Transformer of an apartment building: N dwellings at a base of 3 kVA, up to
// three rows of excess capacity over 3 kVA, two demand factors chosen by N,
// and the smallest standard transformer that covers the total.

#include <span>

namespace ohm {

// The base capacity of each of the first row's N dwellings (kVA); the excess
// rows count capacity above it. The page's formula texts print it from here.
inline constexpr double kBaseKvaPerDwelling = 3;

struct TransformerFactorGroup {
    int firstKey, lastKey; // keys "firstKey" to "lastKey", matched with matchesKey
    double base, excess;   // f1, f2
};

// The groups in the order their keys are tested, the pair for a count that
// matches no key, and the standard sizes in the order they are tested.
std::span<const TransformerFactorGroup> transformerFactorGroups();
const TransformerFactorGroup& transformerOtherCounts();
std::span<const double> transformerSizes();

struct ExcessRow {
    double perDwelling = 0; // kVA in excess of 3 kVA, per dwelling
    double dwellings = 0;
};

struct ApartmentTransformerInput {
    double dwellings = 0; // N
    ExcessRow rows[3];    // rows 2, 3 and 4 of the page
};

struct ApartmentTransformerResult {
    double base = 0;       // row 1: (N × 3) × f1
    double excess[3] = {}; // rows 2-4: (d × c) × f2
    double total = 0;      // ((r1 + r2) + r3) + r4
    double size = 0;       // kVA; 0 above 300
    double f1 = 0, f2 = 0; // the demand factors applied
    int factorGroup = -1;  // the group of transformerFactorGroups() that matched; -1 for none
    int sizeRow = -1;      // the row of transformerSizes() that applied; -1 above 300
};

// Demand factors (f1, f2) by N, keys "0" to "50" matched with matchesKey:
//   0: 0, 0      1-4: 1, 0.64      5-6: 0.95, 0.64    7-8: 0.87, 0.64
//   9-10: 0.78, 0.64   11-20: 0.67, 0.48   21-30: 0.64, 0.44
//   31-40: 0.61, 0.41  41-50: 0.60, 0.40   any other value: 0.55, 0.35
// Transformer: the smallest of 10, 20, 30, 50, 75, 100, 150, 200, 300 kVA not
// below the total (a total equal to a size takes it; 10 or less gives 10).
// Example: N 20, row 2 at 5 kVA for 2 dwellings -> 40.2 + 4.8 = 45 -> 50 kVA.
ApartmentTransformerResult apartmentTransformer(const ApartmentTransformerInput& in);

} // namespace ohm
