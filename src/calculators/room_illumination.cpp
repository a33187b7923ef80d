#include "calculators/room_illumination.h"

namespace ohm {

RoomIlluminationResult roomIllumination(const RoomIlluminationInput& in)
{
    RoomIlluminationResult r;
    r.area = in.x * in.y;
    r.roomIndex = (in.x * in.y) / (in.h * (in.x + in.y));
    r.averageIlluminance = (((in.f * in.n) * in.u) * in.m) / (in.x * in.y);
    r.requiredLamps = ((in.e * in.x) * in.y) / ((in.f * in.u) * in.m);
    return r;
}

} // namespace ohm
