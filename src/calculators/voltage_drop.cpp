#include "calculators/voltage_drop.h"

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
    r.drop = ((in.k * in.l) * in.i) / (1000 * in.a);
    r.requiredSize = ((in.k * in.l) * in.i) / (1000 * in.allowed);
    return r;
}

} // namespace ohm
