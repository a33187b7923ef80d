// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Room index and illuminance of general lighting by the lumen method.

namespace ohm {

struct RoomIlluminationInput {
    double x = 0; // room frontage width (m)
    double y = 0; // room depth (m)
    double h = 0; // fixture height above the working plane (m)
    double e = 0; // design illuminance (lx)
    double f = 0; // luminous flux per lamp (lm)
    double u = 0; // utilization factor
    double m = 0; // maintenance factor
    double n = 0; // number of lamps installed
};

struct RoomIlluminationResult {
    double area = 0;               // A = X × Y
    double roomIndex = 0;          // K = (X × Y) / (h × (X + Y))
    double averageIlluminance = 0; // (((F × N) × U) × M) / (X × Y)
    double requiredLamps = 0;      // ((E × X) × Y) / ((F × U) × M), not rounded up
    // The divisors, so a result left undefined can say which one was 0.
    double indexDivisor = 0; // h × (X + Y)
    double lampDivisor = 0;  // (F × U) × M
};

// The grouping above is the order of the double operations. A zero divisor
// (X × Y, h × (X + Y) or F × U × M equal to 0) leaves that result infinite or
// NaN; the page shows such a result as undefined.
// Example: X 6, Y 4, h 2.4, E 420, F 3000, U 0.4, M 0.7, N 12
//   -> area 24, room index 1, average illuminance 420, required lamps 12.
RoomIlluminationResult roomIllumination(const RoomIlluminationInput& in);

// The lamps a designer installs for a required number: the number as shown,
// rounded up to a whole lamp (14.29 -> 15, 12 -> 12).
double wholeLamps(double requiredLamps);

} // namespace ohm
