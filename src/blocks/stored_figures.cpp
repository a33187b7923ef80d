// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/stored_figures.h"

#include <map>
#include <utility>

namespace ohm {

std::vector<StoredFigure> storedFigures(const std::vector<SheetRow>& rounded, const std::vector<SheetRow>& exact)
{
    std::vector<StoredFigure> out;
    out.reserve(rounded.size());
    for (std::size_t i = 0; i < rounded.size(); ++i) {
        const SheetRow& r = rounded[i];
        out.push_back({r.kind == SheetRow::Kind::Note ? r.note : r.caption, r.value, r.unit,
                       i < exact.size() ? exact[i].value : r.value});
    }
    return out;
}

namespace {

// "3.2 V", or the caption of a row without a figure.
std::string said(const StoredFigure& f, bool exactly)
{
    const std::string& figure = exactly ? f.exact : f.value;
    if (figure.empty())
        return f.caption;
    return f.unit.empty() ? figure : figure + ' ' + f.unit;
}

// A whole row, as a row come or gone is told: "面積 A = 29.25 m²", or a
// note's text alone.
std::string wholeRow(const StoredFigure& f)
{
    return f.value.empty() ? f.caption : f.caption + " = " + said(f, false);
}

// What a row is: its caption and which of that caption's rows it is.
using RowKey = std::pair<std::string, int>;

std::vector<RowKey> keysOf(const std::vector<StoredFigure>& rows)
{
    std::map<std::string, int> seen;
    std::vector<RowKey> keys;
    keys.reserve(rows.size());
    for (const StoredFigure& row : rows)
        keys.emplace_back(row.caption, seen[row.caption]++);
    return keys;
}

} // namespace

std::vector<std::string> changedFigures(const std::vector<StoredFigure>& stored, const std::vector<StoredFigure>& now)
{
    // A row on one side only is no figure that changed: said as such, so
    // that a note come with a comma read as a stop does not read as a value.
    const std::string come = "保存時になかった行: ";
    const std::string gone = "保存時にだけあった行: ";
    const std::vector<RowKey> storedKeys = keysOf(stored);
    const std::vector<RowKey> nowKeys = keysOf(now);
    std::map<RowKey, std::size_t> storedAt;
    for (std::size_t i = 0; i < stored.size(); ++i)
        storedAt.emplace(storedKeys[i], i);

    std::vector<std::string> lines;
    std::vector<std::string> comeLines;
    std::vector<bool> matched(stored.size(), false);
    for (std::size_t i = 0; i < now.size(); ++i) {
        const StoredFigure& n = now[i];
        const auto at = storedAt.find(nowKeys[i]);
        if (at == storedAt.end()) {
            comeLines.push_back(come + wholeRow(n));
            continue;
        }
        matched[at->second] = true;
        const StoredFigure& s = stored[at->second];
        if (s == n)
            continue;
        const bool exactly = s.value == n.value && s.unit == n.unit;
        lines.push_back(n.caption + ": " + said(s, exactly) + " → " + said(n, exactly));
    }
    lines.insert(lines.end(), comeLines.begin(), comeLines.end());
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (!matched[i])
            lines.push_back(gone + wholeRow(stored[i]));
    return lines;
}

} // namespace ohm
