// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Minimum wire size and breaker rating for three-phase three-wire 200 V motor
// mains, from the sum of the motor ratings.

#include <span>

namespace ohm {

struct MotorMainsStep {
    double limit; // applies when P ≤ limit (kW)
    double wireSize;
    double breaker;
};

// The step table in the order it is tested.
std::span<const MotorMainsStep> motorMainsSteps();

struct MotorMainsResult {
    double wireSize = 0; // sq; 0 beyond the table
    double breaker = 0;  // A;  0 beyond the table
    int step = -1;       // the row of motorMainsSteps() that applied; -1 beyond the table
};

// Step table, walked from the first row to the last; every row whose limit is
// not below P replaces the pair, so the smallest such limit wins:
//   P ≤ 63.7 -> 150 sq, 350 A     P ≤ 23.2 -> 38, 125     P ≤ 8.2 -> 8, 100
//   P ≤ 52.5 -> 100, 250          P ≤ 19.5 -> 38, 125     P ≤ 6.3 -> 5.5, 75
//   P ≤ 45   -> 100, 225          P ≤ 15.7 -> 22, 125     P ≤ 4.5 -> 3.5, 50
//   P ≤ 37.5 -> 60, 200           P ≤ 12   -> 14, 125     P ≤ 3   -> 1.6, 30
//   P ≤ 30   -> 60, 175
// Above 63.7 kW both are 0. Example: 15.7 -> 22 sq, 125 A; 15.8 -> 38 sq, 125 A.
MotorMainsResult motorMainsSize(double p);

// The table's smallest sizes 1.6 and 2.0 are solid wires given by their
// diameter in mm, not stranded cross-sections in sq: 1.6 reads "1.6 mm".
inline constexpr double kSolidWireDiameters[] = {1.6, 2.0};
inline constexpr bool isSolidWire(double size)
{
    for (double d : kSolidWireDiameters)
        if (size == d)
            return true;
    return false;
}

} // namespace ohm
