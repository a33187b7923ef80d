// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/field_tip.h"

#include "blocks/sheet.h"
#include "values/field_values.h"

#include <algorithm>
#include <variant>

namespace ohm {
namespace {

// Entries that explain the figure before them and belong to no field of their own.
bool belongsToPrevious(const SheetEntry& entry)
{
    if (std::holds_alternative<SheetNote>(entry))
        return true;
    const auto* result = std::get_if<SheetResult>(&entry);
    return result && result->field.empty();
}

// The rows as tooltip lines: one step less in than on the sheet, so that
// the figure's own line stands flush left and its notes under it.
std::string tipLines(const std::vector<SheetRow>& rows)
{
    std::string out;
    for (const SheetRow& row : rows) {
        const int depth = std::max(rowDepth(row.kind) - 1, 0);
        out += (out.empty() ? "" : "\n") + std::string(2 * static_cast<std::size_t>(depth), ' ') + rowLine(row);
    }
    return out;
}

} // namespace

std::string fieldFigures(const Block& block, const Fields& fields, std::string_view field)
{
    if (!block.sheet)
        return {};
    const std::string shown = fields.text(field);
    if (shown.empty() || shown == kUndefinedText)
        return {};
    Sheet sheet;
    block.sheet(block, fields, sheet);
    const std::vector<SheetEntry>& entries = sheet.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto* result = std::get_if<SheetResult>(&entries[i]);
        if (!result || result->field != field)
            continue;
        // The field shows another value than the inputs now give: these
        // figures would explain a number the page does not show.
        if (result->value != shown)
            return {};
        Sheet figures;
        figures.add(entries[i]);
        for (std::size_t j = i + 1; j < entries.size() && belongsToPrevious(entries[j]); ++j)
            figures.add(entries[j]);
        // The tooltip explains the exact value the field shows.
        return tipLines(sheetRows(figures, Figures::Exact));
    }
    return {};
}

std::string fieldValueLine(const Block& block, const Fields& fields, std::string_view field)
{
    const std::string shown = fields.text(field);
    if (shown.empty())
        return {};
    const std::string unit = unitText(block, field);
    return captionText(block, field) + " = " + shown + (unit.empty() ? "" : " " + unit);
}

std::string fieldTip(const Block& block, const Fields& fields, const FieldNote& note, std::string_view verdict)
{
    // The value whole first: a narrow field may show only its start; what
    // is wrong with it right under it.
    std::string tip = fieldValueLine(block, fields, note.field);
    if (!verdict.empty())
        tip += (tip.empty() ? "" : "\n") + std::string(verdict);
    tip += (tip.empty() ? "" : "\n") + note.text();
    if (note.figures)
        if (const std::string figures = fieldFigures(block, fields, note.field); !figures.empty())
            tip += "\n\n" + figures;
    return tip;
}

} // namespace ohm
