// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/motor_mains.h"

#include <iterator>

namespace ohm {
namespace {

// The 23.2 and 19.5 rows give the same pair; both stand, as in the wiring table.
constexpr MotorMainsStep kSteps[] = {
    {63.7, 150, 350}, {52.5, 100, 250}, {45, 100, 225},  {37.5, 60, 200}, {30, 60, 175},
    {23.2, 38, 125},  {19.5, 38, 125},  {15.7, 22, 125}, {12, 14, 125},   {8.2, 8, 100},
    {6.3, 5.5, 75},   {4.5, 3.5, 50},   {3, 1.6, 30},
};

} // namespace

std::span<const MotorMainsStep> motorMainsSteps()
{
    return kSteps;
}

MotorMainsResult motorMainsSize(double p)
{
    MotorMainsResult r; // (0, 0): beyond the table
    for (int i = 0; i < static_cast<int>(std::size(kSteps)); ++i)
        if (p <= kSteps[i].limit)
            r = {kSteps[i].wireSize, kSteps[i].breaker, i};
    return r;
}

} // namespace ohm
