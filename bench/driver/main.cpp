// SPDX-License-Identifier: GPL-3.0-or-later
// startup-bench: starts two programs in turn under the X server in DISPLAY and
// prints how long each takes from exec to its window's MapNotify and to its
// first drawing (X Damage), and how much memory it holds once drawn. With a
// press geometry it also presses a button of the first program through XTEST
// (real device events, not sent events) and times the results' drawing; with
// --callgrind it counts the instructions each program runs up to its first
// backing-store flush under Valgrind's callgrind.
//
// It prints figures only: it exits non-zero when a program fails to start or
// to draw, never because of a figure.
//
// The parts, in the order a run uses them: options (the command line),
// x_display (the X connection), child (a started program and what /proc says
// of it), start (one start watched to its first drawing), press (a button
// pressed through XTEST), callgrind (instructions counted), rounds (the timed
// rounds and the callgrind runs), summary (the printed figures).
#include "driver/child.h"
#include "driver/common.h"
#include "driver/options.h"
#include "driver/press.h"
#include "driver/rounds.h"
#include "driver/summary.h"
#include "driver/x_display.h"

#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

int main(int argc, char** argv)
{
    using namespace bench;
    const Options o = parseOptions(argc, argv);
    for (const char* sub : {"", "/home", "/runtime", "/logs", "/callgrind"})
        mkdir((o.workDir + sub).c_str(), 0700);
    chmod((o.workDir + "/runtime").c_str(), 0700);
    std::optional<PressGeometry> geometry;
    if (!o.geometryFile.empty())
        geometry = readGeometry(o.geometryFile);

    X x;
    if (geometry && !x.hasXtest)
        die("the X server has no XTEST extension, so no press can be timed");
    parkPointer(x);
    const std::vector<std::string> env = childEnvironment(o);
    Measured measured;
    runRounds(x, o, geometry, env, measured);
    runCallgrindRuns(x, o, env, measured);
    printSummary(o, geometry, measured);
    return 0;
}
