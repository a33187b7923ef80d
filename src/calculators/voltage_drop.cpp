#include "calculators/voltage_drop.h"

#include "values/field_values.h"

namespace ohm {

double wiringCoefficient(WiringSystem system)
{
    switch (system) {
    case WiringSystem::SinglePhaseThreeWire:
        return 17.8;
    case WiringSystem::ThreePhaseThreeWire:
        return 30.8;
    case WiringSystem::SinglePhaseTwoWire:
        return 35.6;
    }
    return 0;
}

VoltageDropResult voltageDrop(const VoltageDropInput& in)
{
    VoltageDropResult r;
    r.dropDivisor = kVoltageDropScale * in.a;
    r.sizeDivisor = kVoltageDropScale * in.allowed;
    r.drop = ((in.k * in.l) * in.i) / r.dropDivisor;
    r.requiredSize = ((in.k * in.l) * in.i) / r.sizeDivisor;
    return r;
}

namespace {
constexpr double kStandardSizes[] = {2, 3.5, 5.5, 8, 14, 22, 38, 60, 100, 150, 200, 250, 325};
} // namespace

std::span<const double> standardSizes()
{
    return kStandardSizes;
}

std::optional<double> nextStandardSize(double required)
{
    const double shown = shownValue(required);
    for (double size : kStandardSizes)
        if (shown <= size)
            return size;
    return std::nullopt;
}

} // namespace ohm
