#pragma once
// Voltage drop of a feeder by the simplified formula, and the cross-section
// needed for an allowed drop.

#include <optional>
#include <span>

namespace ohm {

enum class WiringSystem { SinglePhaseThreeWire, ThreePhaseThreeWire, SinglePhaseTwoWire };

// The 1000 of the simplified formula's divisor, 1000 × A (and 1000 × e); the
// page's formula texts print it from here.
inline constexpr double kVoltageDropScale = 1000;

// The coefficient K of the simplified formula: 1φ3W 17.8, 3φ3W 30.8, 1φ2W 35.6.
double wiringCoefficient(WiringSystem system);

struct VoltageDropInput {
    double k = 0;       // coefficient of the wiring system
    double i = 0;       // current (A)
    double l = 0;       // wire length (m)
    double a = 0;       // wire cross-section (sq)
    double allowed = 0; // allowed voltage drop e (V)
};

struct VoltageDropResult {
    double drop = 0;         // ((K × L) × I) / (1000 × A)
    double requiredSize = 0; // ((K × L) × I) / (1000 × e), not raised to a standard size
    double dropDivisor = 0;  // 1000 × A
    double sizeDivisor = 0;  // 1000 × e
};

// Example: 1φ3W (K 17.8), I 150, L 100, A 60, e 4 -> drop 4.45 V, required 66.75 sq.
// A zero cross-section or a zero allowed drop leaves that result undefined
// (infinite or NaN).
VoltageDropResult voltageDrop(const VoltageDropInput& in);

// Standard wire cross-sections (sq), smallest first:
// 2, 3.5, 5.5, 8, 14, 22, 38, 60, 100, 150, 200, 250, 325.
std::span<const double> standardSizes();

// The smallest standard size not below a required cross-section (66.75 -> 100,
// 60 -> 60); none beyond 325 sq or for a required size that is not a number.
std::optional<double> nextStandardSize(double required);

} // namespace ohm
