// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bench {
namespace {

struct Stats {
    double median = NAN, q1 = NAN, q3 = NAN, min = NAN, max = NAN;
    std::size_t n = 0;
};

double quantile(const std::vector<double>& sorted, double q)
{
    const double pos = q * static_cast<double>(sorted.size() - 1);
    const std::size_t i = static_cast<std::size_t>(pos);
    const double f = pos - static_cast<double>(i);
    return i + 1 < sorted.size() ? sorted[i] * (1 - f) + sorted[i + 1] * f : sorted[i];
}

Stats stats(std::vector<double> v)
{
    Stats s;
    s.n = v.size();
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.median = quantile(v, 0.5);
    s.q1 = quantile(v, 0.25);
    s.q3 = quantile(v, 0.75);
    s.min = v.front();
    s.max = v.back();
    return s;
}

// Pads to a width in characters (the labels hold multi-byte UTF-8).
std::string pad(const std::string& text, std::size_t width, bool right = false)
{
    std::size_t chars = 0;
    for (unsigned char ch : text)
        chars += (ch & 0xc0) != 0x80;
    const std::string fill(chars < width ? width - chars : 0, ' ');
    return right ? fill + text : text + fill;
}

std::string spread(const Stats& s, int decimals)
{
    return fmt(s.q1, decimals) + "-" + fmt(s.q3, decimals) + " (" + fmt(s.min, decimals) + "-" + fmt(s.max, decimals)
           + ")";
}

constexpr std::size_t kWhat = 30, kMedian = 9, kSpread = 24;

void header(const char* a, const char* b)
{
    std::printf("  %s %s  %s %s  %s %s\n", pad("", kWhat).c_str(), pad(a, kMedian, true).c_str(),
                pad("IQR (min-max)", kSpread).c_str(), pad(b, kMedian, true).c_str(),
                pad("IQR (min-max)", kSpread).c_str(), pad("ratio", 6, true).c_str());
}

// One figure: the subject's samples a and, unless b is null, the reference's
// and the ratio, marked against 1.10 when ratioTarget.
void row(const char* what, const std::vector<double>& a, const std::vector<double>* b, int decimals, bool ratioTarget)
{
    const Stats sa = stats(a);
    std::string line = "  ";
    line += pad(what, kWhat) + " " + pad(fmt(sa.median, decimals), kMedian, true) + "  "
            + pad(spread(sa, decimals), kSpread);
    if (b) {
        const Stats sb = stats(*b);
        const double ratio = sa.median / sb.median;
        line += ' ';
        line += pad(fmt(sb.median, decimals), kMedian, true) + "  " + pad(spread(sb, decimals), kSpread) + " "
                + pad(fmt(ratio, 3), 6, true);
        if (ratioTarget && !std::isnan(ratio))
            line += ratio <= 1.10 ? "  within 1.10" : "  over 1.10";
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    std::printf("%s\n", line.c_str());
}

} // namespace

std::string fmt(double v, int decimals)
{
    if (std::isnan(v))
        return "-";
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

void printSummary(const Options& o, const std::optional<PressGeometry>& geometry, const Measured& m)
{
    const Samples* samples = m.samples;
    const char* a = o.subject.name.c_str();
    const char* b = o.reference.name.c_str();
    std::printf("\nStart-up, %d counted rounds after %d warm-up, interleaved; median, IQR (min-max)\n", o.rounds,
                o.warmup);
    std::printf("  windows: %s %dx%d, %s %dx%d\n\n", a, m.windowSize[0].w, m.windowSize[0].h, b, m.windowSize[1].w,
                m.windowSize[1].h);
    header(a, b);
    row("exec → MapNotify (ms)", samples[0].map, &samples[1].map, 1, true);
    row("exec → first Damage (ms)", samples[0].damage, &samples[1].damage, 1, false);
    row("exec → drawing settles (ms)", samples[0].drawn, &samples[1].drawn, 1, false);
    row("CPU to first Damage (ms)", samples[0].cpu, &samples[1].cpu, 1, false);
    row("minor faults to first Damage", samples[0].faults, &samples[1].faults, 0, false);
    row("VmRSS after drawing (MiB)", samples[0].rss, &samples[1].rss, 1, true);
    row("  RssAnon (MiB)", samples[0].anon, &samples[1].anon, 1, false);
    row("  RssFile (MiB)", samples[0].file, &samples[1].file, 1, false);
    row("  RssShmem (MiB)", samples[0].shmem, &samples[1].shmem, 1, false);
    if (o.callgrindRuns > 0) {
        std::printf("\nInstructions under callgrind (millions), %d runs each: exec to the window's xcb_map_window,\n"
                    "and exec to the end of its first %s (the first drawing)\n",
                    o.callgrindRuns, o.flushFunction.c_str());
        header(a, b);
        row("instructions to map", samples[0].instructionsToMap, &samples[1].instructionsToMap, 2, false);
        row("instructions to first drawing", samples[0].instructions, &samples[1].instructions, 2, true);
        const Program* programs[2] = {&o.subject, &o.reference};
        for (int k : {0, 1}) {
            std::printf("    %s, to first drawing:", programs[k]->name.c_str());
            for (const CallgrindRun& r : m.callgrind[k])
                std::printf(" %s", fmt(r.toDraw, 0).c_str());
            std::printf("\n      (%s)\n", m.callgrind[k].empty() ? "" : m.callgrind[k].back().file.c_str());
        }
    }
    if (geometry) {
        std::printf("\nButton press → results drawn, %s, through XTEST input (ms): release of %s to the last\n"
                    "drawing on its result fields\n",
                    a, geometry->buttonName.c_str());
        row("first press after start", samples[0].pressCold, nullptr, 2, false);
        row("later presses", samples[0].pressWarm, nullptr, 2, false);
    }
    std::printf("\nRaw samples: %s/samples.csv\n", o.workDir.c_str());
}

} // namespace bench
