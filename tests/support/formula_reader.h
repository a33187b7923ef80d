// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A substituted formula of a sheet worked out as a reader does it by hand.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace ohm::test {

// Works out a substituted formula as the sheet prints it: numbers as
// formatNumber writes them (a negative one in parentheses), ×, / and +, left
// to right, parentheses first. None when the text is not such a formula.
class FormulaReader {
public:
    explicit FormulaReader(std::string_view text)
        : m_text(text)
    {
    }

    std::optional<double> value()
    {
        const std::optional<double> v = sum();
        return v && m_pos == m_text.size() ? v : std::nullopt;
    }

private:
    bool take(std::string_view op)
    {
        if (!m_text.substr(m_pos).starts_with(op))
            return false;
        m_pos += op.size();
        return true;
    }

    std::optional<double> sum()
    {
        std::optional<double> v = product();
        while (v && take("+")) {
            const std::optional<double> rhs = product();
            v = rhs ? std::optional(*v + *rhs) : std::nullopt;
        }
        return v;
    }

    std::optional<double> product()
    {
        std::optional<double> v = factor();
        while (v) {
            const bool times = take("×");
            if (!times && !take("/"))
                break;
            const std::optional<double> rhs = factor();
            v = rhs ? std::optional(times ? *v * *rhs : *v / *rhs) : std::nullopt;
        }
        return v;
    }

    std::optional<double> factor()
    {
        if (take("(")) {
            const std::optional<double> v = sum();
            return v && take(")") ? v : std::nullopt;
        }
        const std::string rest(m_text.substr(m_pos));
        char* end = nullptr;
        const double v = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str())
            return std::nullopt;
        m_pos += static_cast<std::size_t>(end - rest.c_str());
        return v;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace ohm::test
