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
        const bool note = r.kind == SheetRow::Kind::Note;
        out.push_back({note ? r.note : r.caption, r.value, r.unit, i < exact.size() ? exact[i].value : r.value,
                       note && i < exact.size() && exact[i].note != r.note ? exact[i].note : std::string()});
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

// The figures of a text in order, and the text with each replaced by "#":
// "e = 4.45 V は許容値 4 V" -> {"4.45", "4"}, "e = # V は許容値 # V".
struct Figured {
    std::vector<std::string> figures;
    std::string shape;
};

Figured figuredText(std::string_view text)
{
    Figured out;
    const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    for (std::size_t i = 0; i < text.size();) {
        if (!digit(i)) {
            out.shape.push_back(text[i++]);
            continue;
        }
        const std::size_t start = i;
        while (digit(i))
            ++i;
        if (i + 1 < text.size() && text[i] == '.' && digit(i + 1))
            for (++i; digit(i);)
                ++i;
        out.figures.emplace_back(text.substr(start, i - start));
        out.shape += '#';
    }
    return out;
}

// Whether a note the file has is the note computed now, its figures rounded
// (by any side) to the decimals the file wrote them with.
bool sameNoteRounded(const StoredFigure& stored, const StoredFigure& now)
{
    if (now.exactNote.empty() || !stored.value.empty() || !now.value.empty())
        return false;
    const Figured s = figuredText(stored.caption), x = figuredText(now.exactNote);
    if (s.shape != x.shape)
        return false;
    for (std::size_t i = 0; i < s.figures.size(); ++i) {
        const int decimals = figureDecimals(s.figures[i]);
        bool any = false;
        for (RoundSide side : {RoundSide::Nearest, RoundSide::Up, RoundSide::Down})
            any = any || roundShown(x.figures[i], decimals, side) == s.figures[i];
        if (!any)
            return false;
    }
    return true;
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
    // A note whose figures were written another way has another caption, so
    // it has no row of its own key: it takes the first row on the file's side
    // alone that is the same note, rounded.
    std::vector<bool> keyed(stored.size(), false);
    for (std::size_t i = 0; i < now.size(); ++i)
        if (const auto at = storedAt.find(nowKeys[i]); at != storedAt.end())
            keyed[at->second] = true;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const StoredFigure& n = now[i];
        const auto at = storedAt.find(nowKeys[i]);
        if (at == storedAt.end()) {
            bool same = false;
            for (std::size_t j = 0; j < stored.size() && !same; ++j)
                if (!keyed[j] && !matched[j] && sameNoteRounded(stored[j], n))
                    matched[j] = same = true;
            if (!same)
                comeLines.push_back(come + wholeRow(n));
            continue;
        }
        matched[at->second] = true;
        const StoredFigure& s = stored[at->second];
        if (s == n || (!n.exact.empty() && s.exact == n.exact && s.unit == n.unit))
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
