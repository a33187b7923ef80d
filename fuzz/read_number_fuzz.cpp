// SPDX-License-Identifier: GPL-3.0-or-later
// readNumber on any bytes: the bytes as they are, and the text a field holding
// them would give back. Properties, for both:
//   - the value is never NaN;
//   - it is exactly what an independent reading gives: the number at the start
//     of the text by the grammar in field_values.h (blanks, a sign, digits with
//     at most one full stop, an exponent only when a digit follows E and its
//     sign, the full-width forms read as their ASCII twins, other blanks and
//     the invisible marks as a blank), converted by the C library's strtod,
//     with a UTF-8 decoder of its own built another way than the program's;
//   - readText gives the same value, ends no later than the text, and calls
//     the text whole exactly when readingRemark has nothing to say;
//   - what readingRemark says is well-formed UTF-8, whatever the bytes were
//     (it goes into the copy and the PDF);
//   - a finite value shows in at most 32 characters that read back to the value
//     rounded to 15 significant digits; an infinite one shows as "---".
#include "fuzz_check.h"

#include "values/field_values.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace ohm::fuzz;

// QLineEdit's maxLength: a field holds at most this many UTF-16 code units.
constexpr std::size_t kMaxFieldLength = 32767;

// One well-formed UTF-8 character at s[i]: its code point and byte count.
// False for an ill-formed one. Written from the Unicode standard's table of
// well-formed byte sequences (table 3-7) rather than from the bit layout the
// program decodes by, so that the two share no mistake: the lead byte picks a row, each row
// names the bytes its second byte may be, and the code point is counted up
// from the row's first one. The rows alone rule out what is ill-formed: C0,
// C1 and F5..FF lead no row, E0 and F0 exclude the second bytes that would
// be overlong, ED the ones that would be surrogates, F4 the ones past
// U+10FFFF; every later byte is 80..BF.
struct Row {
    unsigned char leadFirst, leadLast;     // the lead bytes of the row
    unsigned char secondFirst, secondLast; // what the second byte may be
    int bytes;
    char32_t first; // the code point of the row's lowest bytes
};

// clang-format off
constexpr Row kRows[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 2, 0x80},     // U+0080..U+07FF
    {0xE0, 0xE0, 0xA0, 0xBF, 3, 0x800},    // U+0800..U+0FFF
    {0xE1, 0xEC, 0x80, 0xBF, 3, 0x1000},   // U+1000..U+CFFF
    {0xED, 0xED, 0x80, 0x9F, 3, 0xD000},   // U+D000..U+D7FF
    {0xEE, 0xEF, 0x80, 0xBF, 3, 0xE000},   // U+E000..U+FFFF
    {0xF0, 0xF0, 0x90, 0xBF, 4, 0x10000},  // U+10000..U+3FFFF
    {0xF1, 0xF3, 0x80, 0xBF, 4, 0x40000},  // U+40000..U+FFFFF
    {0xF4, 0xF4, 0x80, 0x8F, 4, 0x100000}, // U+100000..U+10FFFF
};
// clang-format on

bool decode(std::string_view s, std::size_t i, char32_t& cp, std::size_t& len)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (byte(0) <= 0x7F) {
        cp = byte(0);
        len = 1;
        return true;
    }
    for (const Row& row : kRows) {
        if (byte(0) < row.leadFirst || byte(0) > row.leadLast)
            continue;
        len = static_cast<std::size_t>(row.bytes);
        if (s.size() - i < len)
            return false; // cut short
        // Each byte after the lead counts steps of 64^(bytes left after it),
        // from the lowest byte its place allows; the lead counts whole rows.
        char32_t weight = 1;
        for (int k = 1; k < row.bytes; ++k)
            weight *= 64;
        cp = row.first + (byte(0) - row.leadFirst) * weight;
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char lowest = k == 1 ? row.secondFirst : 0x80;
            const unsigned char highest = k == 1 ? row.secondLast : 0xBF;
            if (byte(k) < lowest || byte(k) > highest)
                return false;
            weight /= 64;
            cp += (byte(k) - lowest) * weight;
        }
        return true;
    }
    return false; // a continuation byte, C0, C1 or F5..FF
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool wellFormed(std::string_view s)
{
    char32_t cp = 0;
    for (std::size_t i = 0, len = 0; i < s.size(); i += len)
        if (!decode(s, i, cp, len))
            return false;
    return true;
}

// The decoder above is the yardstick, so it is checked itself once before the
// run: every scalar value's bytes read back as that value, and the forms the
// table leaves out are refused.
void checkDecoder()
{
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        std::string bytes;
        appendUtf8(bytes, cp);
        char32_t got = 0;
        std::size_t len = 0;
        const bool read = decode(bytes, 0, got, len);
        if (cp >= 0xD800 && cp <= 0xDFFF)
            OHM_FUZZ_CHECK(!read, "a surrogate's bytes " + quoted(bytes));
        else
            OHM_FUZZ_CHECK(read && got == cp && len == bytes.size(), quoted(bytes) + " reads as " + show(got));
    }
    // clang-format off
    for (const std::string_view bytes : {
             "\x80", "\xBF",                               // a continuation byte alone
             "\xC0\x80", "\xC1\xBF",                       // two bytes for U+0000, for U+007F
             "\xE0\x80\xB5", "\xE0\x9F\xBF",               // three bytes for '5', for U+07FF
             "\xF0\x80\x80\xB5", "\xF0\x8F\xBF\xBF",       // four bytes for '5', for U+FFFF
             "\xED\xA0\x80", "\xED\xBF\xBF",               // the first and last surrogates
             "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",       // U+110000, a lead past U+10FFFF
             "\xE1\x80", "\xE1\x7F\x80", "\xE1\x80\xC0",   // cut short, not continued
         }) {
        // clang-format on
        char32_t got = 0;
        std::size_t len = 0;
        OHM_FUZZ_CHECK(!decode(bytes, 0, got, len), quoted(bytes) + " reads as " + show(got));
    }
}

// The text a field holding these bytes gives back: QString::fromUtf8 puts
// U+FFFD for what is ill-formed (how many of them does not matter here: any
// one ends a number), the field keeps its first 32767 UTF-16 units, and
// text().toStdString() writes UTF-8 again (half a surrogate pair as U+FFFD).
std::string fieldText(std::string_view bytes)
{
    std::string out;
    std::size_t units = 0;
    for (std::size_t i = 0, len = 0; i < bytes.size(); i += len) {
        char32_t cp = 0;
        if (!decode(bytes, i, cp, len)) {
            cp = 0xFFFD;
            len = 1;
        }
        const std::size_t need = cp > 0xFFFF ? 2 : 1;
        if (units + need > kMaxFieldLength) {
            if (units < kMaxFieldLength)
                appendUtf8(out, 0xFFFD);
            break;
        }
        units += need;
        appendUtf8(out, cp);
    }
    return out;
}

// The ASCII twin of a character that may be part of a number, or -1.
int asciiTwin(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    if (cp >= 0xFF10 && cp <= 0xFF19)
        return '0' + static_cast<int>(cp - 0xFF10);
    switch (cp) {
    case 0xFF0E:
        return '.';
    case 0xFF0B:
        return '+';
    case 0xFF0D:
        return '-';
    case 0x2212:
        return '-';
    case 0xFF25:
        return 'E';
    case 0xFF45:
        return 'e';
    case 0x3000: // ideographic space
    case 0x00A0: // no-break space
    case 0x202F: // narrow no-break space
    case 0x205F: // medium mathematical space
    case 0x061C: // Arabic letter mark
    case 0x180E: // Mongolian vowel separator
    case 0xFEFF: // byte-order mark, zero-width no-break space
        return ' ';
    default:
        break;
    }
    // En quad to hair space, then the zero-width space and joiners and the
    // left-to-right and right-to-left marks.
    if (cp >= 0x2000 && cp <= 0x200F)
        return ' ';
    // Bidi embeddings, pop and overrides.
    if (cp >= 0x202A && cp <= 0x202E)
        return ' ';
    // Word joiner, invisible operators, bidi isolates (U+2065 is unassigned).
    if (cp >= 0x2060 && cp <= 0x2069 && cp != 0x2065)
        return ' ';
    return -1;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The reading by another route: find the number's characters by the grammar,
// then let strtod convert exactly those (it rounds correctly, gives ±HUGE_VAL
// past the largest double and ±0 below the smallest).
double referenceRead(std::string_view text)
{
    std::string a;
    for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
        char32_t cp = 0;
        if (!decode(text, i, cp, len))
            break;
        const int c = asciiTwin(cp);
        if (c < 0)
            break;
        a.push_back(static_cast<char>(c));
    }
    const auto digitsFrom = [&a](std::size_t j) {
        while (j < a.size() && isDigit(a[j]))
            ++j;
        return j;
    };
    const std::size_t start = a.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0.0;
    std::size_t i = start;
    if (a[i] == '+' || a[i] == '-')
        ++i;
    std::size_t end = digitsFrom(i);
    bool anyDigit = end > i;
    if (end < a.size() && a[end] == '.') {
        const std::size_t fracEnd = digitsFrom(end + 1);
        anyDigit = anyDigit || fracEnd > end + 1;
        end = fracEnd;
    }
    if (!anyDigit)
        return 0.0;
    if (end < a.size() && (a[end] == 'e' || a[end] == 'E')) {
        std::size_t j = end + 1;
        if (j < a.size() && (a[j] == '+' || a[j] == '-'))
            ++j;
        const std::size_t expEnd = digitsFrom(j);
        if (expEnd > j)
            end = expEnd;
    }
    const std::string number = a.substr(start, end - start);
    return std::strtod(number.c_str(), nullptr);
}

void check(std::string_view text)
{
    const double value = ohm::readNumber(text);
    OHM_FUZZ_CHECK(!std::isnan(value), quoted(text));
    const double expected = referenceRead(text);
    OHM_FUZZ_CHECK(std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(expected),
                   quoted(text) + " reads " + show(value) + ", strtod gives " + show(expected));

    const ohm::TextReading reading = ohm::readText(text, "sq");
    OHM_FUZZ_CHECK(std::bit_cast<std::uint64_t>(reading.value) == std::bit_cast<std::uint64_t>(value),
                   quoted(text) + " readText gives " + show(reading.value) + ", readNumber " + show(value));
    OHM_FUZZ_CHECK(reading.end <= reading.rest && reading.rest <= text.size(), quoted(text));
    OHM_FUZZ_CHECK(reading.whole == (reading.rest == text.size()), quoted(text));
    const std::string remark = ohm::readingRemark(text, "sq");
    OHM_FUZZ_CHECK(reading.whole == remark.empty(), quoted(text));
    OHM_FUZZ_CHECK(wellFormed(remark), quoted(text) + " gives the remark " + quoted(remark));

    const std::string shown = ohm::formatNumber(value);
    if (!std::isfinite(value)) {
        OHM_FUZZ_CHECK(shown == ohm::kUndefinedText, quoted(text) + " shows " + quoted(shown));
        return;
    }
    // 32: plain decimal reaches down to 1e-15, so "-0.00000000000000123456789012345".
    OHM_FUZZ_CHECK(shown.size() <= 32, quoted(text) + " shows " + quoted(shown));
    OHM_FUZZ_CHECK(ohm::readNumber(shown) == roundTo15(value),
                   quoted(text) + " shows " + quoted(shown) + ", which reads " + show(ohm::readNumber(shown)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    checkDecoder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    check(fieldText(bytes));
    return 0;
}
