// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/callgrind.h"

#include "driver/common.h"
#include "driver/start.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace bench {
namespace {

// Starts a program under callgrind and turns the numbered dumps it leaves into two running totals.
// Old dumps with the same run number are removed first, then startAndWatch follows the program to
// its settled first drawing, and the dumps are read in order until one was triggered by a flush.
// Both the failed start and the normal path call finish, so the program has ended when the result
// is returned.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct Dump {
    bool complete = false;
    double total = 0;
    std::string trigger;
};

// A file that is absent or has no totals line yet comes back with complete false, which the caller
// takes as a reason to try again.
Dump readDump(const std::string& file)
{
    Dump d;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("desc: Trigger:", 0) == 0)
            d.trigger = line.substr(14);
        else if (line.rfind("totals:", 0) == 0) {
            d.total = std::atof(line.c_str() + 7);
            d.complete = true;
        }
    }
    return d;
}

} // namespace

CallgrindRun runCallgrind(X& x, const Options& o, const Program& p, int run, const std::vector<std::string>& env)
{
    CallgrindRun r;
    const std::string out = o.workDir + "/callgrind/" + p.name + "." + std::to_string(run) + ".out";
    // Leftover dumps would look complete and be counted as this run's. Removal stops at the first
    // missing number.
    for (int i = 1; exists(out + "." + std::to_string(i)); ++i)
        std::remove((out + "." + std::to_string(i)).c_str());
    // Valgrind writes a numbered dump each time a trigger fires: before the
    // call that maps the window, and after each return from the flush of a
    // backing store to the screen. The counts start at the first instruction,
    // the dynamic loader's, and add up over the dumps.
    std::vector<std::string> argv = {o.valgrind, "--tool=callgrind", "--callgrind-out-file=" + out};
    if (o.mapDump)
        argv.push_back("--dump-before=xcb_map_window");
    for (const char* a : {"--dump-instr=no", "--trace-children=no"})
        argv.push_back(a);
    argv.push_back("--dump-after=" + o.flushFunction);
    argv.push_back(p.path);
    Start s = startAndWatch(x, argv, env, o.workDir + "/logs/" + p.name + "-callgrind-" + std::to_string(run) + ".log",
                            300000, o.settleMs);
    if (!s.failure.empty()) {
        r.failure = s.failure;
        finish(x, s);
        return r;
    }
    const double deadline = now() + 120000;
    double sum = 0;
    for (int i = 1; std::isnan(r.toDraw) && now() < deadline;) {
        const std::string file = out + "." + std::to_string(i);
        const Dump d = readDump(file);
        if (!d.complete) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        // Each dump holds only what ran since the one before: with 40 million at the map and 10
        // million more at the flush, toMap is 40 million and toDraw 50 million.
        sum += d.total;
        if (std::isnan(r.toMap) && d.trigger.find("xcb_map_window") != std::string::npos)
            r.toMap = sum;
        if (d.trigger.find("flush") != std::string::npos) {
            r.toDraw = sum;
            r.file = file;
        }
        ++i;
    }
    finish(x, s);
    if (std::isnan(r.toDraw))
        r.failure = "no callgrind dump after the first flush under " + out + ".*";
    return r;
}

} // namespace bench
