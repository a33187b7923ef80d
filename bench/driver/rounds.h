// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two kinds of run: timed rounds that start each program in turn (and
// press the subject's button), and runs under callgrind that count
// instructions.

#include "driver/options.h"
#include "driver/press.h"
#include "driver/samples.h"
#include "driver/x_display.h"

#include <optional>
#include <string>
#include <vector>

namespace bench {

// The warm-up and counted rounds; each counted one is a line of
// WORK/samples.csv too. Dies when a program does not start, draw or answer
// a press.
void runRounds(X& x, const Options& o, const std::optional<PressGeometry>& geometry,
               const std::vector<std::string>& env, Measured& m);

// o.callgrindRuns runs of each program, the two in turn.
void runCallgrindRuns(X& x, const Options& o, const std::vector<std::string>& env, Measured& m);

} // namespace bench
