// SPDX-License-Identifier: GPL-3.0-or-later
// formatNumber and matchesKey on any double. The input's 8 bytes are one
// double bit for bit (every NaN, both infinities, the subnormals; a shorter
// input is padded with zeros), and from the same bytes come a whole number
// below 1e15, its two neighbours and a short decimal, the kinds of value a
// field shows most. Properties:
//   - a value that is not finite shows as "---" and matches no key;
//   - a finite value shows in at most 32 characters of "-0123456789.E+" that
//     readNumber reads back to the value rounded to 15 significant digits;
//     the figure is in exponent notation exactly when that rounded magnitude
//     is below 1e-15 or from 1e15 up; and for a rounded value that is a normal
//     double, showing what was read back gives the same figure again;
//   - a whole-number key matches exactly when the value rounded to 15 digits
//     is that number, so a whole number below 1e15 matches its own key and no
//     other, and a key written another way ("08", "8.0", "+8") matches nothing.
#include "fuzz_check.h"

#include "values/field_values.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace ohm::fuzz;

std::string integerText(long long n)
{
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, res.ptr);
}

// Some of the keys the calculators look up (dwelling counts, cable sizes) and
// their negatives; with the whole numbers either side of the value below.
constexpr long long kTableKeys[] = {0, 1, -1, 5, 8, 30, 31, 50, 60, -60, 250};

void checkKeys(double x, double rounded)
{
    const auto matches = [x](const std::string& key) { return ohm::matchesKey(x, key); };
    std::vector<long long> keys(std::begin(kTableKeys), std::end(kTableKeys));
    if (std::fabs(rounded) < 1e15)
        keys.insert(keys.end(),
                    {static_cast<long long>(std::floor(rounded)), static_cast<long long>(std::ceil(rounded))});
    for (long long k : keys)
        OHM_FUZZ_CHECK(matches(integerText(k)) == (rounded == static_cast<double>(k)),
                       show(x) + " against key " + integerText(k));

    if (!(std::fabs(x) < 1e15) || x != std::trunc(x))
        return;
    // A whole number: its own key, and the keys next to it and spelt otherwise.
    const long long n = static_cast<long long>(x);
    const std::string own = integerText(n);
    OHM_FUZZ_CHECK(matches(own), show(x) + " does not match its own key " + own);
    const std::string digits = n < 0 ? own.substr(1) : own;
    const std::string sign = n < 0 ? "-" : "";
    for (const std::string& other : {integerText(n - 1), integerText(n + 1), sign + "0" + digits, own + ".0", "+" + own,
                                     " " + own, own + " ", own + "e0"})
        OHM_FUZZ_CHECK(!matches(other), show(x) + " matches " + quoted(other));
}

void checkValue(double x)
{
    const std::string shown = ohm::formatNumber(x);
    if (!std::isfinite(x)) {
        OHM_FUZZ_CHECK(shown == ohm::kUndefinedText, show(x) + " shows " + quoted(shown));
        for (long long k : kTableKeys)
            OHM_FUZZ_CHECK(!ohm::matchesKey(x, integerText(k)), show(x) + " matches " + integerText(k));
        return;
    }

    // 32: plain decimal reaches down to 1e-15, so "-0.00000000000000123456789012345".
    OHM_FUZZ_CHECK(!shown.empty() && shown.size() <= 32, show(x) + " shows " + quoted(shown));
    OHM_FUZZ_CHECK(shown.find_first_not_of("-0123456789.E+") == std::string::npos, show(x) + " shows " + quoted(shown));

    const double rounded = roundTo15(x);
    const double back = ohm::readNumber(shown);
    OHM_FUZZ_CHECK(back == rounded,
                   show(x) + " shows " + quoted(shown) + ", which reads " + show(back) + ", not " + show(rounded));

    if (std::isfinite(rounded) && rounded != 0) {
        const bool plain = std::fabs(rounded) >= 1e-15 && std::fabs(rounded) < 1e15;
        OHM_FUZZ_CHECK(plain == (shown.find('E') == std::string::npos), show(x) + " shows " + quoted(shown));
    }
    // A subnormal holds fewer than 15 significant digits of its own, so only a
    // normal double is sure to show its 15 digits unchanged.
    if (std::isnormal(rounded))
        OHM_FUZZ_CHECK(ohm::formatNumber(back) == shown, show(x) + " shows " + quoted(shown) + ", which shows again as "
                                                             + quoted(ohm::formatNumber(back)));
    checkKeys(x, rounded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::array<std::uint8_t, 8> bytes{};
    std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
    const auto bits = std::bit_cast<std::uint64_t>(bytes);
    checkValue(std::bit_cast<double>(bits));

    const auto whole = static_cast<double>(static_cast<std::int64_t>(bits) % 1'000'000'000'000'000);
    checkValue(whole);
    checkValue(std::nextafter(whole, std::numeric_limits<double>::infinity()));
    checkValue(std::nextafter(whole, -std::numeric_limits<double>::infinity()));
    // A decimal of up to 15 digits, such as 32.76 or 0.000125.
    checkValue(whole / std::pow(10.0, static_cast<int>(bytes[7] % 31)));
    return 0;
}
