// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/sheet.h"

#include "blocks/block.h"
#include "blocks/block_layout.h"
#include "values/field_values.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ohm {
namespace {

// A sheet names its block's own controls; a name that is not there gives an
// empty caption and unit (controlNameFaults finds it).
const ControlDef& ownControl(const Block& block, std::string_view name)
{
    static constexpr ControlDef none{"", ControlKind::Label, "", 0, 0, 0, 0};
    const ControlDef* def = controlNamed(block, name);
    return def ? *def : none;
}

std::string withUnit(const std::string& value, const std::string& unit)
{
    return unit.empty() ? value : value + " " + unit;
}

std::string escapeHtml(std::string_view s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string cell(std::string_view text, std::string_view tag = "td", std::string_view attributes = {})
{
    std::string out = "<" + std::string(tag);
    if (!attributes.empty())
        out += " " + std::string(attributes);
    return out + ">" + escapeHtml(text) + "</" + std::string(tag) + ">";
}

} // namespace

std::string term(double value)
{
    // An undefined value ("---") is no negative number, whatever its sign.
    const std::string text = formatNumber(value);
    return value < 0 && std::isfinite(value) ? "(" + text + ")" : text;
}

std::string figureTerm(std::string_view figure)
{
    // An undefined value ("---") is no negative number.
    return figure.starts_with('-') && figure != kUndefinedText ? "(" + std::string(figure) + ")" : std::string(figure);
}

std::string captionText(const Block& block, std::string_view field)
{
    const ControlDef* caption = captionOf(block, ownControl(block, field));
    std::string text = caption ? std::string(caption->text) : std::string(field);
    while (!text.empty() && (text.back() == '=' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string unitText(const Block& block, std::string_view field)
{
    const ControlDef* unit = unitOf(block, ownControl(block, field));
    if (!unit)
        return {};
    std::string text(unit->text);
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')')
        text = text.substr(1, text.size() - 2);
    return text;
}

std::string zeroDivisorReason(std::string_view divisorSymbols, std::string_view consequence)
{
    return "分母 " + std::string(divisorSymbols) + " が 0 のため、" + std::string(consequence);
}

std::string spacedFormula(std::string_view formula)
{
    std::string out;
    for (std::size_t i = 0; i < formula.size();) {
        std::string_view op;
        for (std::string_view candidate : {"×", "/", "+"})
            if (formula.substr(i).starts_with(candidate))
                op = candidate;
        if (op.empty()) {
            out.push_back(formula[i++]);
        } else {
            out += " " + std::string(op) + " ";
            i += op.size();
        }
    }
    return out;
}

void Sheet::explainUndefined(double result, double divisor, std::string_view divisorSymbols)
{
    if (std::isfinite(result))
        return;
    if (divisor == 0)
        note(zeroDivisorReason(divisorSymbols, "値はありません"));
    else
        explainOverflow(result);
}

void Sheet::explainOverflow(double result)
{
    if (!std::isfinite(result))
        note("値が大きすぎて数として表せない（桁あふれ）ため、値はありません");
}

void Sheet::noDesignValue(const std::string& what, const std::string& exactWhat)
{
    const std::string tail = " は表にないため、以下は設計値ではありません";
    add(SheetNote{
        .text = what + tail, .exact = exactWhat.empty() ? "" : exactWhat + tail, .mark = NoteMark::NoDesignValue});
}

bool Sheet::holds(NoteMark mark) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [mark](const SheetEntry& entry) {
        const auto* note = std::get_if<SheetNote>(&entry);
        return note && note->mark == mark;
    });
}

void Sheet::heading(const Block& block, std::string_view label)
{
    heading(std::string(ownControl(block, label).text));
}

void Sheet::input(const Block& block, const Fields& fields, std::string_view field, std::string_view unit)
{
    add(SheetInput{.caption = captionText(block, field),
                   .value = formatNumber(readField(fields, field)),
                   .unit = unit.empty() ? unitText(block, field) : std::string(unit)});
    readingNote(block, fields, field);
}

void Sheet::readingNote(const Block& block, const Fields& fields, std::string_view field)
{
    // The same line as the field's own tooltip, so the sheet says what the page says.
    std::string remark = readingRemark(fields.text(field), unitText(block, field));
    if (!remark.empty())
        add(SheetNote{.text = std::move(remark), .mark = NoteMark::PartRead});
}

void Sheet::result(const Block& block, FieldResult r)
{
    add(SheetResult{.caption = r.caption.empty() ? captionText(block, r.field) : std::move(r.caption),
                    .formula = std::move(r.formula),
                    .substituted = std::move(r.substituted),
                    .value = formatNumber(r.value),
                    .unit = r.unit.empty() ? unitText(block, r.field) : std::move(r.unit),
                    .field = std::string(r.field),
                    .rounding = r.rounding,
                    .written = std::move(r.written),
                    .worked = std::move(r.worked),
                    .exactSubstituted = std::move(r.exactSubstituted)});
}

void Sheet::lookup(const Block& block, FieldLookup l)
{
    add(SheetLookup{.caption = l.caption.empty() ? captionText(block, l.field) : std::move(l.caption),
                    .value = std::move(l.value),
                    .unit = l.unit.empty() ? unitText(block, l.field) : std::move(l.unit),
                    .rule = std::move(l.rule)});
}

std::vector<SheetRow> sheetRows(const Sheet& sheet, Figures figures)
{
    using K = SheetRow::Kind;
    std::vector<SheetRow> rows;
    rows.reserve(sheet.entries().size());
    for (const SheetEntry& entry : sheet.entries())
        rows.push_back(std::visit(
            Overloaded{
                [](const SheetHeading& e) { return SheetRow{.kind = K::Heading, .caption = e.caption}; },
                [](const SheetInput& e) {
                    return SheetRow{.kind = K::Input, .caption = e.caption, .value = e.value, .unit = e.unit};
                },
                [figures](const SheetResult& e) {
                    SheetRow row{.kind = K::Result,
                                 .caption = e.caption,
                                 .formula = e.formula,
                                 .substituted = e.substitutedText(figures),
                                 .value = e.figure(figures),
                                 .unit = e.unit};
                    // The exact figures are the fields' own: nothing is rounded there.
                    if (figures == Figures::Rounded && row.value != kUndefinedText
                        && !sameFigure(e.workedValue(), row.value)) {
                        row.rounded = true;
                        if (workedFigureFits(e.workedValue(), e.rounding))
                            row.worked = e.workedValue();
                    }
                    return row;
                },
                [](const SheetLookup& e) {
                    return SheetRow{.kind = K::Lookup,
                                    .caption = e.caption,
                                    .formula = std::string(kLookupFormula),
                                    .substituted = e.rule,
                                    .value = e.value,
                                    .unit = e.unit};
                },
                [figures](const SheetNote& e) { return SheetRow{.kind = K::Note, .note = e.say(figures)}; },
            },
            entry));
    return rows;
}

std::string rowLine(const SheetRow& r)
{
    using K = SheetRow::Kind;
    switch (r.kind) {
    case K::Heading:
        return r.caption;
    case K::Input:
        return r.caption + " = " + withUnit(r.value, r.unit);
    case K::Result:
        return r.caption + " = " + r.formula + " = " + substitutedCell(r) + (r.rounded ? " " : " = ")
               + withUnit(valueCell(r), r.unit);
    case K::Lookup:
        return r.caption + " = " + withUnit(r.value, r.unit) + "（" + r.substituted + "）";
    case K::Note:
        return "→ " + r.note;
    }
    return {};
}

std::string substitutedCell(const SheetRow& r)
{
    return r.worked.empty() ? r.substituted : r.substituted + " = " + r.worked;
}

std::string valueCell(const SheetRow& r)
{
    return r.rounded ? "≒ " + r.value : r.value;
}

int rowDepth(SheetRow::Kind kind)
{
    switch (kind) {
    case SheetRow::Kind::Heading:
        return 0;
    case SheetRow::Kind::Note:
        return 2;
    default:
        return 1;
    }
}

std::string rowsText(std::span<const SheetRow> rows)
{
    std::string out;
    for (const SheetRow& r : rows) {
        if (r.kind == SheetRow::Kind::Heading && !out.empty())
            out += "\n";
        out += std::string(2 * static_cast<std::size_t>(rowDepth(r.kind)), ' ') + rowLine(r) + "\n";
    }
    return out;
}

std::string rowsHtml(std::span<const SheetRow> rows)
{
    using K = SheetRow::Kind;
    std::string out;
    for (const SheetRow& r : rows) {
        out += "<tr>";
        switch (r.kind) {
        case K::Heading:
            out += cell(r.caption, "th", "colspan=\"5\"");
            break;
        case K::Input:
            out += cell(r.caption) + cell("") + cell("") + cell(r.value) + cell(r.unit);
            break;
        case K::Result:
        case K::Lookup:
            out += cell(r.caption) + cell(r.formula) + cell(substitutedCell(r)) + cell(valueCell(r)) + cell(r.unit);
            break;
        case K::Note:
            out += cell("") + cell(r.note, "td", "colspan=\"4\"");
            break;
        }
        out += "</tr>";
    }
    return out;
}

std::string htmlDocument(std::string_view tableRows)
{
    return "<html><head><meta charset=\"utf-8\"/></head><body><table border=\"1\">" + std::string(tableRows)
           + "</table></body></html>";
}

std::string Sheet::textRows(Figures figures) const
{
    return rowsText(sheetRows(*this, figures));
}

std::string Sheet::htmlRows(Figures figures) const
{
    return rowsHtml(sheetRows(*this, figures));
}

std::string Sheet::text(Figures figures) const
{
    return sheetsText(std::span(this, 1), figures);
}

std::string Sheet::html(Figures figures) const
{
    return sheetsHtml(std::span(this, 1), figures);
}

std::string sheetsText(std::span<const Sheet> sheets, Figures figures)
{
    std::string out;
    for (const Sheet& sheet : sheets)
        out += (out.empty() ? "" : "\n") + sheet.textRows(figures);
    return out;
}

std::span<const std::string_view> sheetColumns()
{
    static constexpr std::string_view kColumns[] = {"項目", "計算式", "数値の代入", "結果", "単位"};
    return kColumns;
}

std::string sheetColumnsHtml()
{
    std::string out = "<tr>";
    for (std::string_view column : sheetColumns())
        out += cell(column, "th");
    return out + "</tr>";
}

std::string sheetsHtml(std::span<const Sheet> sheets, Figures figures)
{
    // One table under its column heads.
    std::string rows = sheetColumnsHtml();
    for (const Sheet& sheet : sheets)
        rows += sheet.htmlRows(figures);
    return htmlDocument(rows);
}

} // namespace ohm
