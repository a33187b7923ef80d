// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets share: a check that stops the run with the failing
// input's story, and an independent rounding of a double to 15 significant
// digits (the C library's printf and strtod, not the code under test).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ohm::fuzz {

// libFuzzer saves the input that made the process abort, so a failed property
// is reported like a crash, with the input to reproduce it.
[[noreturn]] inline void fail(const char* property, const std::string& detail)
{
    std::fprintf(stderr, "\nproperty broken: %s\n  %s\n", property, detail.c_str());
    std::abort();
}

#define OHM_FUZZ_CHECK(condition, detail) \
    do { \
        if (!(condition)) \
            ::ohm::fuzz::fail(#condition, (detail)); \
    } while (false)

// A C-style quoting of text for reports: printable ASCII as it is, the rest as \xHH.
inline std::string quoted(std::string_view text, std::size_t limit = 200)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (text.size() > limit)
        out += "...(" + std::to_string(text.size()) + " bytes)";
    return out + "\"";
}

inline std::string show(double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

// x rounded to 15 significant digits: printf writes the 15 digits, strtod
// reads them back to the nearest double (infinity past the largest one).
inline double roundTo15(double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", x);
    return std::strtod(buf, nullptr);
}

} // namespace ohm::fuzz
