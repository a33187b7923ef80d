// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures as startup-bench prints them: for each, the median, the
// interquartile range and the extremes of each program, and the ratio of the
// subject's median to the reference's.

#include "driver/options.h"
#include "driver/press.h"
#include "driver/samples.h"

#include <optional>
#include <string>

namespace bench {

// v with that many decimals; "-" when there is none (NaN).
std::string fmt(double v, int decimals);

// The whole table on stdout, then where the raw samples are.
void printSummary(const Options& o, const std::optional<PressGeometry>& geometry, const Measured& m);

} // namespace bench
