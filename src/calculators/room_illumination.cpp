// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/room_illumination.h"

#include "values/field_values.h"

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
    // Rounded up from the figure shown: a requirement shown as 5 is 5 lamps,
    // even when the double holds 5.000000000000001.
    return std::ceil(shownValue(requiredLamps));
}

} // namespace ohm
