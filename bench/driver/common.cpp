// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/common.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <time.h>

namespace bench {

// Gives the clock as a double that keeps fractions of a millisecond, 12 s and 500000 ns being
// 12000.5, and ends the process on fatal errors.
double now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6; // milliseconds
}

void die(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("startup-bench: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::exit(2);
}

} // namespace bench
