// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the runs found, one entry per program: [0] the subject, [1] the reference.

#include "driver/callgrind.h"
#include "driver/common.h"

#include <vector>

namespace bench {

// One value per counted round (or callgrind run) of one program.
struct Samples {
    std::vector<double> map, damage, drawn, cpu, faults, rss, anon, file, shmem, pressCold, pressWarm, instructions,
        instructionsToMap;
};

struct Measured {
    Samples samples[2];
    Rect windowSize[2]; // as the last round found it
    std::vector<CallgrindRun> callgrind[2];
};

} // namespace bench
