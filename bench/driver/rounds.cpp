// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/rounds.h"

#include "driver/child.h"
#include "driver/start.h"
#include "driver/summary.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

namespace bench {
namespace {

// The first press right after start, then for each later one an edit of the
// first input (its Change resets the results) and a press again.
std::vector<std::pair<double, const char*>> pressAll(X& x, Start& s, const Options& o, const Program& p,
                                                     const PressGeometry& geometry)
{
    std::vector<std::pair<double, const char*>> presses;
    Presser presser(x, s, geometry, o.settleMs);
    Press first = presser.press();
    if (!first.failure.empty())
        die("%s: %s", p.name.c_str(), first.failure.c_str());
    presses.emplace_back(first.ms, "first");
    for (int i = 0; i < o.warmPresses; ++i) {
        presser.click(geometry.edit);
        // A character typed and then erased gives each edit something to change, without the text
        // growing with the number of presses.
        presser.key(i % 2 == 0 ? 0x31 /* 1 */ : 0xff08 /* BackSpace */);
        Press again = presser.press();
        // Presses are numbered from 1 with the first one included, so i = 0 is press 2.
        if (!again.failure.empty())
            die("%s: press %d: %s", p.name.c_str(), i + 2, again.failure.c_str());
        presses.emplace_back(again.ms, "later");
    }
    // The pointer is still over the button; left there, it could give the next program's window a
    // hover look.
    parkPointer(x);
    return presses;
}

} // namespace

// Each program is ended before the next one starts, so the two do not run side by side. A failed
// start or press ends the whole benchmark rather than leaving a gap in the samples.
void runRounds(X& x, const Options& o, const std::optional<PressGeometry>& geometry,
               const std::vector<std::string>& env, Measured& m)
{
    const Program* programs[2] = {&o.subject, &o.reference};
    std::ofstream csv(o.workDir + "/samples.csv");
    csv << "round,program,map_ms,first_damage_ms,drawn_ms,damage_events,cpu_ms,minor_faults,rss_mib,rss_anon_mib,rss_file_mib,"
           "rss_shmem_mib,press_ms,press_kind\n";

    std::fprintf(stderr, "startup-bench: %d warm-up and %d counted rounds of %s and %s\n", o.warmup, o.rounds,
                 o.subject.name.c_str(), o.reference.name.c_str());
    // Warm-up rounds have negative numbers: one warm-up and 20 counted rounds run from -1 to 19.
    // Round -1 is odd, so the reference goes first there, and the subject in round 0.
    for (int round = -o.warmup; round < o.rounds; ++round) {
        const bool counted = round >= 0;
        // Interleaved, and the order alternates so neither always goes first.
        const int order[2] = {(round & 1) ? 1 : 0, (round & 1) ? 0 : 1};
        for (int k : order) {
            const Program& p = *programs[k];
            const std::string log = o.workDir + "/logs/" + p.name + "-" + std::to_string(round) + ".log";
            Start s = startAndWatch(x, {p.path}, env, log, 30000, o.settleMs);
            if (!s.failure.empty()) {
                // die does not end the child, so finish has to come first.
                finish(x, s);
                die("%s %s; see %s", p.name.c_str(), s.failure.c_str(), log.c_str());
            }
            // Read before the presses, so that what they allocate is not counted, and before
            // finish, after which /proc has no entry for the process.
            const Memory mem = readMemory(s.child.pid);
            m.windowSize[k] = s.geometry;
            std::vector<std::pair<double, const char*>> presses;
            // Only the subject is pressed, and in warm-up rounds too.
            if (k == 0 && geometry)
                presses = pressAll(x, s, o, p, *geometry);
            finish(x, s);
            // Comes after finish, so that a warm-up start is ended like a counted one.
            if (!counted)
                continue;
            Samples& S = m.samples[k];
            S.map.push_back(s.mapMs);
            S.damage.push_back(s.damageMs);
            S.drawn.push_back(s.drawnMs);
            S.cpu.push_back(s.cpuAtDamage.ms);
            S.faults.push_back(s.cpuAtDamage.minorFaults);
            S.rss.push_back(mem.rss);
            S.anon.push_back(mem.anon);
            S.file.push_back(mem.file);
            S.shmem.push_back(mem.shmem);
            // The kind set in pressAll picks the list: the subject adds one value a round to
            // pressCold and o.warmPresses values to pressWarm.
            for (const auto& [ms, kind] : presses)
                (std::strcmp(kind, "first") == 0 ? S.pressCold : S.pressWarm).push_back(ms);
            char line[512];
            std::snprintf(line, sizeof line, "%d,%s,%.3f,%.3f,%.3f,%d,%.3f,%.0f,%.2f,%.2f,%.2f,%.2f", round,
                          p.name.c_str(), s.mapMs, s.damageMs, s.drawnMs, s.damageEvents, s.cpuAtDamage.ms,
                          s.cpuAtDamage.minorFaults, mem.rss, mem.anon, mem.file, mem.shmem);
            // The line fills 12 of the 14 columns and leaves the two press columns empty. Each
            // press then gets a row of its own, with the start's figures left empty.
            csv << line << ",,\n";
            for (const auto& [ms, kind] : presses)
                csv << round << "," << p.name << ",,,,,,,,,,," << fmt(ms, 3) << "," << kind << "\n";
        }
        std::fprintf(stderr, "  round %d%s done\n", round + 1, counted ? "" : " (warm-up)");
    }
}

void runCallgrindRuns(X& x, const Options& o, const std::vector<std::string>& env, Measured& m)
{
    const Program* programs[2] = {&o.subject, &o.reference};
    for (int run = 0; run < o.callgrindRuns; ++run)
        for (int k : {0, 1}) {
            std::fprintf(stderr, "  callgrind run %d of %s\n", run + 1, programs[k]->name.c_str());
            CallgrindRun r = runCallgrind(x, o, *programs[k], run, env);
            // runCallgrind has already ended the program when it reports a failure, so nothing is
            // left to finish here.
            if (!r.failure.empty())
                die("callgrind, %s: %s", programs[k]->name.c_str(), r.failure.c_str());
            m.callgrind[k].push_back(r);
            // Kept in millions: 152300000 becomes 152.3. Under --single-dump toMap is NAN and is
            // still pushed, so both lists keep one entry per run.
            m.samples[k].instructions.push_back(r.toDraw / 1e6);
            m.samples[k].instructionsToMap.push_back(r.toMap / 1e6);
        }
}

} // namespace bench
