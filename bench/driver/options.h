// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// startup-bench's command line (startup-bench --help lists it).

#include <string>

namespace bench {

struct Program {
    std::string name;
    std::string path;
};

struct Options {
    Program subject, reference;
    int rounds = 20;
    int warmup = 1;
    int callgrindRuns = 3;
    int warmPresses = 2;
    double settleMs = 300;
    std::string geometryFile;
    std::string workDir = "/tmp/startup-bench";
    std::string valgrind = "valgrind";
    std::string flushFunction = "QBackingStore::flush*";
    bool mapDump = true; // also dump at the map, to count the instructions before it
};

// Reads the options; --help prints the usage and exits 0, a bad option dies.
Options parseOptions(int argc, char** argv);

} // namespace bench
