// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counting a program's instructions under Valgrind's callgrind, from its first
// instruction (the dynamic loader's) to the call that maps its window and to
// the end of its first backing-store flush.

#include "driver/options.h"
#include "driver/x_display.h"

#include <cmath>
#include <string>
#include <vector>

namespace bench {

struct CallgrindRun {
    double toMap = NAN;  // instructions from exec to the top-level's xcb_map_window call
    double toDraw = NAN; // instructions from exec to the end of the first backing-store flush
    std::string failure;
    std::string file;
};

// Run number run of p under callgrind; its files go to WORK/callgrind/.
CallgrindRun runCallgrind(X& x, const Options& o, const Program& p, int run, const std::vector<std::string>& env);

} // namespace bench
