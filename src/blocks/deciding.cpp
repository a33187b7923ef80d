// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/deciding.h"

#include "values/field_values.h"

#include <cmath>

namespace ohm {
namespace {

std::vector<const SheetRow*> rowsNamed(std::span<const std::string_view> captions, std::span<const SheetRow> rows)
{
    std::vector<const SheetRow*> found;
    for (std::string_view caption : captions)
        for (const SheetRow& row : rows)
            if ((row.kind == SheetRow::Kind::Result || row.kind == SheetRow::Kind::Lookup) && row.caption == caption) {
                found.push_back(&row);
                break;
            }
    return found;
}

// Whether the row holds a figure worth deciding by: "---" and "0" do not.
bool holdsFigure(const SheetRow& row)
{
    if (row.value == kUndefinedText)
        return false;
    const double value = readNumber(row.value);
    return std::isfinite(value) && value != 0;
}

} // namespace

std::vector<const SheetRow*> decidingRows(const Block& block, std::span<const SheetRow> rows)
{
    std::vector<const SheetRow*> found = rowsNamed(block.deciding.figures, rows);
    if (block.deciding.otherwise.empty())
        return found;
    for (const SheetRow* row : found)
        if (holdsFigure(*row))
            return found;
    std::vector<const SheetRow*> otherwise = rowsNamed(block.deciding.otherwise, rows);
    return otherwise.empty() ? found : otherwise;
}

std::vector<std::string> decidingFigures(const Block& block, std::span<const SheetRow> rows)
{
    std::vector<std::string> out;
    for (const SheetRow* row : decidingRows(block, rows))
        out.push_back(row->caption + (row->rounded ? " ≒ " : " = ") + row->value
                      + (row->unit.empty() ? std::string() : " " + row->unit));
    return out;
}

std::string decidingText(const Block& block, std::span<const SheetRow> rows)
{
    std::string out;
    for (const std::string& figure : decidingFigures(block, rows))
        out += (out.empty() ? "" : "、") + figure;
    return out;
}

} // namespace ohm
