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

// One well-formed UTF-8 character at s[i]: its code point and byte count.
// False for an ill-formed one (a stray continuation, an overlong form, a
// surrogate, past U+10FFFF, cut short).
bool decodeUtf8(std::string_view s, std::size_t i, char32_t& cp, std::size_t& length)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
        cp = lead;
        length = 1;
        return true;
    }
    length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || i + length > s.size())
        return false;
    cp = lead & (0xFFu >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= kSmallest[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// Spaces other than the ASCII blank: no-break, the typographic widths, the ideographic.
bool isWideBlank(char32_t cp)
{
    return cp == 0x00A0 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Marks that take no room on screen: zero-width spaces and joiners, the bidi
// marks, embeddings, overrides and isolates, the word joiner and the
// invisible operators, the byte-order mark.
bool isInvisibleMark(char32_t cp)
{
    return cp == 0x061C || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E)
           || (cp >= 0x2060 && cp <= 0x2064) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

// The ASCII twin of a character as the number's grammar sees it; 0 for none.
// Users often type with the input method in full-width mode, so the
// characters that can make up a number are read as their ASCII forms; blanks
// and the invisible marks a paste brings along read as a blank, so they are
// skipped before a number as blanks are, and end it after its first digit as
// a blank does.
//   "６．５" -> "6.5"   "－３" -> "-3"   "２Ｅ３" -> "2E3"   U+3000, U+00A0, U+200F -> ' '
char asciiTwin(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<char>(cp); // NUL is 0: it ends a number
    if (cp >= 0xFF10 && cp <= 0xFF19)
        return static_cast<char>('0' + (cp - 0xFF10));
    switch (cp) {
    case 0xFF0E:
        return '.';
    case 0xFF0B:
        return '+';
    case 0xFF0D:
    case 0x2212:
        return '-';
    case 0xFF25:
        return 'E';
    case 0xFF45:
        return 'e';
    default:
        return isWideBlank(cp) || isInvisibleMark(cp) ? ' ' : 0;
    }
}

// Walks a field's text character by character, each as its ASCII twin.
class TwinCursor {
public:
    explicit TwinCursor(std::string_view s)
        : m_s(s)
    {
        decode();
    }

    // The twin of the character here; 0 at the end, for a character without
    // one and for bytes that are not UTF-8.
    char peek() const { return m_twin; }
    // The byte offset of the character here.
    std::size_t position() const { return m_i; }
    void next()
    {
        m_i += m_length;
        decode();
    }

private:
    void decode()
    {
        m_twin = 0;
        m_length = 1;
        if (m_i >= m_s.size())
            return;
        char32_t cp = 0;
        if (!decodeUtf8(m_s, m_i, cp, m_length)) {
            m_length = 1;
            return;
        }
        m_twin = asciiTwin(cp);
    }

    std::string_view m_s;
    std::size_t m_i = 0;
    std::size_t m_length = 1;
    char m_twin = 0;
};

// The number at the start of a text: its value and where it ends.
struct Prefix {
    double value = 0.0;
    std::size_t end = 0; // byte offset just past the number; 0 when there is none
};

Prefix readPrefix(std::string_view text)
{
    TwinCursor at(text);
    while (isBlank(at.peek()))
        at.next();

    bool negative = false;
    if (at.peek() == '+' || at.peek() == '-') {
        negative = at.peek() == '-';
        at.next();
    }

    std::string intPart, fracPart;
    while (isDigit(at.peek())) {
        intPart.push_back(at.peek());
        at.next();
    }
    if (at.peek() == '.') {
        at.next();
        while (isDigit(at.peek())) {
            fracPart.push_back(at.peek());
            at.next();
        }
    }
    if (intPart.empty() && fracPart.empty())
        return {}; // no digits at the start: "", "abc", "-", "."

    // An exponent counts only when at least one digit follows E and its sign:
    // "2e" and "2e+" read as 2.
    std::string expPart;
    bool expNegative = false;
    if (at.peek() == 'e' || at.peek() == 'E') {
        TwinCursor e = at;
        e.next();
        bool signNegative = false;
        if (e.peek() == '+' || e.peek() == '-') {
            signNegative = e.peek() == '-';
            e.next();
        }
        while (isDigit(e.peek())) {
            expPart.push_back(e.peek());
            e.next();
        }
        if (!expPart.empty()) {
            expNegative = signNegative;
            at = e;
        }
    }

    // from_chars takes no '+' and no bare ".5" / "5." forms, so hand it a
    // normalised copy; it never looks at the locale.
    std::string normal;
    normal.reserve(intPart.size() + fracPart.size() + expPart.size() + 4);
    normal.append(intPart.empty() ? std::string_view("0") : std::string_view(intPart));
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
    return {.value = negative ? -value : value, .end = at.position()};
}

// A unit as the user may type it: full-width forms as ASCII, ASCII letters in
// lower case ("ＫＶＡ", "kVA" and "KVA" are one unit).
char32_t foldedUnitChar(char32_t cp)
{
    if (cp >= 0xFF01 && cp <= 0xFF5E)
        cp -= 0xFEE0;
    if (cp >= 'A' && cp <= 'Z')
        cp += 'a' - 'A';
    return cp;
}

// Whether the text from i on is the unit (folded as above) and after it only
// blanks and invisible marks.
bool unitAt(std::string_view text, std::size_t i, std::string_view unit)
{
    std::size_t u = 0;
    while (u < unit.size()) {
        char32_t a = 0, b = 0;
        std::size_t la = 0, lb = 0;
        if (i >= text.size() || !decodeUtf8(text, i, a, la) || !decodeUtf8(unit, u, b, lb)
            || foldedUnitChar(a) != foldedUnitChar(b))
            return false;
        i += la;
        u += lb;
    }
    TwinCursor rest(text.substr(i));
    while (isBlank(rest.peek()))
        rest.next();
    return rest.position() >= text.size() - i;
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

// Control characters (C0 but the tab, DEL, C1): a paste may bring them, and
// the line that quotes the text goes into the copy and the PDF.
bool isControl(char32_t cp)
{
    return (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F);
}

// The characters of text from i to end as the user sees them: invisible marks
// and control characters left out (an override would turn the rest of a line
// round), blanks at either end trimmed, bytes that are not UTF-8 as U+FFFD,
// and at most kMost characters, "…" saying more follow.
std::string visibleText(std::string_view text, std::size_t i, std::size_t end)
{
    constexpr std::size_t kMost = 20;
    std::string out;
    std::size_t count = 0;
    std::size_t trimmed = 0; // out's size without the blanks at its end
    while (i < end) {
        char32_t cp = 0;
        std::size_t length = 1;
        if (!decodeUtf8(text, i, cp, length)) {
            cp = 0xFFFD;
            length = 1;
        }
        i += length;
        if (isInvisibleMark(cp) || isControl(cp))
            continue;
        const bool blank = cp == ' ' || cp == '\t' || isWideBlank(cp);
        if (blank && out.empty())
            continue;
        if (count == kMost) {
            out.resize(trimmed);
            return out + "…";
        }
        appendUtf8(out, cp == '\t' ? char32_t(' ') : cp);
        ++count;
        if (!blank)
            trimmed = out.size();
    }
    out.resize(trimmed);
    return out;
}

} // namespace

double readNumber(std::string_view text)
{
    return readPrefix(text).value;
}

TextReading readText(std::string_view text, std::string_view unit)
{
    const Prefix number = readPrefix(text);
    TwinCursor after(text.substr(number.end));
    while (isBlank(after.peek()))
        after.next();
    const std::size_t next = number.end + after.position();
    const bool whole = next >= text.size() || (number.end > 0 && !unit.empty() && unitAt(text, next, unit));
    return {.value = number.value, .end = number.end, .rest = whole ? text.size() : next, .whole = whole};
}

std::string readingRemark(std::string_view text, std::string_view unit)
{
    const TextReading reading = readText(text, unit);
    if (reading.whole)
        return {};
    std::string first = visibleText(text, reading.rest, reading.rest + 1);
    if (first.empty())
        first = "制御文字";
    std::string why = reading.end == 0 ? "数として読めません" : first + " 以降は読みません";
    return visibleText(text, 0, text.size()) + " → " + formatNumber(reading.value) + " として計算しました（" + why
           + "）";
}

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
