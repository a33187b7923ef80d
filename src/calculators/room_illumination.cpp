#include "calculators/room_illumination.h"

#include <cmath>

namespace ohm {

RoomIlluminationResult roomIllumination(const RoomIlluminationInput& in)
{
    RoomIlluminationResult r;
    r.area = in.x * in.y;
    r.indexDivisor = in.h * (in.x + in.y);
    r.lampDivisor = (in.f * in.u) * in.m;
    r.roomIndex = (in.x * in.y) / r.indexDivisor;
    r.averageIlluminance = (((in.f * in.n) * in.u) * in.m) / r.area;
    r.requiredLamps = ((in.e * in.x) * in.y) / r.lampDivisor;
    return r;
}

double wholeLamps(double requiredLamps)
{
    return std::ceil(requiredLamps);
}

} // namespace ohm
