// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/field_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace ohm {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::size_t skipDigits(std::string_view s, std::size_t i)
{
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

// Decimal exponent of the leading significant digit of digits "intPart.fracPart"
// scaled by 10^exponent; used only to tell an overflow from an underflow.
long long leadingExponent(std::string_view intPart, std::string_view fracPart, long long exponent)
{
    const auto firstInt = intPart.find_first_not_of('0');
    if (firstInt != std::string_view::npos)
        return static_cast<long long>(intPart.size() - firstInt) - 1 + exponent;
    const auto firstFrac = fracPart.find_first_not_of('0');
    return -static_cast<long long>(firstFrac) - 1 + exponent;
}

// Users often type with the input method in full-width mode. The characters
// that can make up a number are read as their ASCII twins; the prefix ends at
// the first character that is neither ASCII nor one of these.
//   "６．５" -> "6.5"   "－３" -> "-3"   "２Ｅ３" -> "2E3"   U+3000 -> ' '
std::string asciiPrefix(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // Every character mapped here is three bytes long in UTF-8.
        if (i + 2 >= s.size() || (c & 0xF0) != 0xE0)
            break;
        const char32_t cp = (char32_t(c & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | char32_t(s[i + 2] & 0x3F);
        char ascii = 0;
        if (cp >= 0xFF10 && cp <= 0xFF19)
            ascii = static_cast<char>('0' + (cp - 0xFF10));
        else if (cp == 0xFF0E)
            ascii = '.';
        else if (cp == 0xFF0B)
            ascii = '+';
        else if (cp == 0xFF0D || cp == 0x2212)
            ascii = '-';
        else if (cp == 0xFF25)
            ascii = 'E';
        else if (cp == 0xFF45)
            ascii = 'e';
        else if (cp == 0x3000)
            ascii = ' ';
        if (!ascii || (s[i + 1] & 0xC0) != 0x80 || (s[i + 2] & 0xC0) != 0x80)
            break;
        out.push_back(ascii);
        i += 3;
    }
    return out;
}

double readAsciiNumber(std::string_view s);

} // namespace

double readNumber(std::string_view text)
{
    const std::string ascii = asciiPrefix(text);
    return readAsciiNumber(ascii);
}

namespace {

double readAsciiNumber(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;

    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }

    const std::size_t intStart = i;
    i = skipDigits(s, i);
    const std::string_view intPart = s.substr(intStart, i - intStart);

    std::string_view fracPart;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fracStart = i + 1;
        const std::size_t fracEnd = skipDigits(s, fracStart);
        fracPart = s.substr(fracStart, fracEnd - fracStart);
        i = fracEnd;
    }
    if (intPart.empty() && fracPart.empty())
        return 0.0; // no digits at the start: "", "abc", "-", "."

    // An exponent counts only when at least one digit follows E and its sign:
    // "2e" and "2e+" read as 2.
    std::string_view expPart;
    bool expNegative = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool signNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            signNegative = s[j] == '-';
            ++j;
        }
        const std::size_t expEnd = skipDigits(s, j);
        if (expEnd > j) {
            expPart = s.substr(j, expEnd - j);
            expNegative = signNegative;
        }
    }

    // from_chars takes no '+' and no bare ".5" / "5." forms, so hand it a
    // normalised copy; it never looks at the locale.
    std::string normal;
    normal.reserve(intPart.size() + fracPart.size() + expPart.size() + 4);
    normal.append(intPart.empty() ? std::string_view("0") : intPart);
    if (!fracPart.empty()) {
        normal.push_back('.');
        normal.append(fracPart);
    }
    long long exponent = 0;
    if (!expPart.empty()) {
        normal.push_back('e');
        if (expNegative)
            normal.push_back('-');
        normal.append(expPart);
        for (char c : expPart) {
            exponent = exponent * 10 + (c - '0');
            if (exponent > 1'000'000'000)
                break; // far past any double; only its sign matters below
        }
        if (expNegative)
            exponent = -exponent;
    }

    double value = 0.0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (ec == std::errc::result_out_of_range) {
        value = leadingExponent(intPart, fracPart, exponent) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    (void)end;
    return negative ? -value : value;
}

} // namespace

std::string formatNumber(double value)
{
    if (!std::isfinite(value))
        return std::string(kUndefinedText);
    if (value == 0.0)
        return "0"; // negative zero too

    // 15 significant digits: "-d.dddddddddddddde+XXX".
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

    const bool negative = sci.front() == '-';
    const std::size_t mantStart = negative ? 1 : 0;
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (std::size_t k = mantStart; k < ePos; ++k)
        if (sci[k] != '.')
            digits.push_back(sci[k]);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);

    std::string out;
    if (negative)
        out.push_back('-');
    const int count = static_cast<int>(digits.size());
    if (exponent >= 15 || exponent < -15) {
        out.push_back(digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            out.push_back('0');
        out.append(std::to_string(magnitude));
    } else if (exponent >= 0) {
        const int intDigits = exponent + 1;
        if (count <= intDigits) {
            out.append(digits);
            out.append(static_cast<std::size_t>(intDigits - count), '0');
        } else {
            out.append(digits, 0, static_cast<std::size_t>(intDigits));
            out.push_back('.');
            out.append(digits, static_cast<std::size_t>(intDigits));
        }
    } else {
        out.append("0.");
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
    }
    return out;
}

bool matchesKey(double value, std::string_view key)
{
    return std::isfinite(value) && formatNumber(value) == key;
}

double shownValue(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    double shown = value;
    std::from_chars(buf, res.ptr, shown);
    return shown;
}

} // namespace ohm
