// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/options.h"

#include "driver/common.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {
namespace {

// Turns the command line into an Options, starting from the defaults in its declaration. The loop
// compares one argument at a time with the known names and takes a value through next where one is
// needed; a repeated option overwrites the earlier value. The checks on the programs and the
// rounds come after the loop, so the options may stand in any order.
Program parseProgram(const char* arg)
{
    const char* eq = std::strchr(arg, '=');
    if (!eq)
        die("expected NAME=PATH, got %s", arg);
    // Split at the first equals sign, so a path may hold more of them: a=/x=y gives a and /x=y.
    return {std::string(arg, eq), std::string(eq + 1)};
}

// The defaults are written out by hand here and have to be changed along with those in Options.
void usage()
{
    std::puts("usage: startup-bench --subject NAME=PATH --reference NAME=PATH [options]\n"
              "  --rounds N          counted rounds (default 20; at least 10 advised)\n"
              "  --warmup N          warm-up rounds, not counted (default 1)\n"
              "  --callgrind N       callgrind runs of each program (default 3; 0: none)\n"
              "  --press-geometry F  lines 'button|edit|result X Y W H NAME' in window pixels:\n"
              "                      press the subject's button and time its results' drawing\n"
              "  --warm-presses N    presses after the first in each round (default 2)\n"
              "  --settle MS         quiet time that ends a burst of drawing (default 300)\n"
              "  --work DIR          logs, raw samples and callgrind files (default /tmp/startup-bench)\n"
              "  --valgrind PATH     the valgrind launcher (default valgrind)\n"
              "  --single-dump       one callgrind dump, at the first drawing, and none at the map\n"
              "                      (one file to annotate; no instructions-to-map figure)");
}

} // namespace

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i onto the value, so the loop's own step goes past it: with --rounds at 1 and its
        // value at 2, the next option is read at 3.
        auto next = [&]() -> const char* {
            if (i + 1 >= argc)
                die("%s needs a value", a.c_str());
            return argv[++i];
        };
        if (a == "--subject")
            o.subject = parseProgram(next());
        else if (a == "--reference")
            o.reference = parseProgram(next());
        else if (a == "--rounds")
            o.rounds = std::atoi(next());
        else if (a == "--warmup")
            o.warmup = std::atoi(next());
        else if (a == "--callgrind")
            o.callgrindRuns = std::atoi(next());
        else if (a == "--press-geometry")
            o.geometryFile = next();
        else if (a == "--warm-presses")
            o.warmPresses = std::atoi(next());
        else if (a == "--settle")
            o.settleMs = std::atof(next());
        else if (a == "--work")
            o.workDir = next();
        else if (a == "--valgrind")
            o.valgrind = next();
        else if (a == "--single-dump")
            o.mapDump = false;
        else if (a == "-h" || a == "--help") {
            // Acts as soon as it is reached, before the check for the two programs, so --help
            // works alone.
            usage();
            std::exit(0);
        } else
            die("unknown option %s (try --help)", a.c_str());
    }
    if (o.subject.path.empty() || o.reference.path.empty())
        die("both --subject and --reference are needed (try --help)");
    // atoi gives 0 for text that is no number, so such a value for --rounds ends here too.
    if (o.rounds < 1)
        die("--rounds must be at least 1");
    return o;
}

} // namespace bench
