// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program started by the client, with the moment it was exec'd, and the
// figures /proc gives about it: CPU time, page faults, resident memory.

#include "driver/options.h"

#include <cmath>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// The same small environment for every program: the private display and
// bus, a private home and runtime folder, the xcb platform.
std::vector<std::string> childEnvironment(const Options& o);

struct Child {
    pid_t pid = -1;
    double t0 = 0; // CLOCK_MONOTONIC ms, taken in the child just before exec
    int status = 0;
    bool exited = false;

    // Whether it has exited (reaps it if so).
    bool poll();
    // SIGTERM, then SIGKILL after 2 s.
    void end();
};

// Starts argv (a PATH lookup) with env alone, its output to log.
Child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log);

struct Memory {
    double rss = NAN, anon = NAN, file = NAN, shmem = NAN; // MiB
};

Memory readMemory(pid_t pid);

// CPU time of all the process's threads so far (ms), from the scheduler's
// own nanosecond accounting, and its page faults.
struct Cpu {
    double ms = NAN;
    double minorFaults = NAN;
};

Cpu readCpu(pid_t pid);

} // namespace bench
