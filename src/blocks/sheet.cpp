#include "blocks/sheet.h"

#include "blocks/block.h"
#include "blocks/block_layout.h"
#include "values/field_values.h"

#include <cmath>

namespace ohm {
namespace {

// A sheet names its block's own controls; the block tests run every sheet,
// so a name that is not there shows up at once as an empty caption.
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
    const std::string text = formatNumber(value);
    return text.front() == '-' ? "(" + text + ")" : text;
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

void Sheet::heading(std::string caption)
{
    m_entries.push_back({SheetEntry::Kind::Heading, std::move(caption), {}, {}, {}, {}});
}

void Sheet::input(std::string caption, std::string value, std::string unit)
{
    m_entries.push_back({SheetEntry::Kind::Input, std::move(caption), {}, {}, std::move(value), std::move(unit)});
}

void Sheet::result(std::string caption, std::string formula, std::string substituted, std::string value,
                   std::string unit)
{
    m_entries.push_back({SheetEntry::Kind::Result, std::move(caption), std::move(formula), std::move(substituted),
                         std::move(value), std::move(unit)});
}

void Sheet::lookup(std::string caption, std::string value, std::string unit, std::string rule)
{
    m_entries.push_back(
        {SheetEntry::Kind::Lookup, std::move(caption), {}, std::move(rule), std::move(value), std::move(unit)});
}

void Sheet::note(std::string text)
{
    m_entries.push_back({SheetEntry::Kind::Note, std::move(text), {}, {}, {}, {}});
}

void Sheet::explainUndefined(double result, double divisor, std::string_view divisorSymbols)
{
    if (std::isfinite(result))
        return;
    if (divisor == 0)
        note("分母 " + std::string(divisorSymbols) + " が 0 のため、値はありません");
    else
        explainOverflow(result);
}

void Sheet::explainOverflow(double result)
{
    if (!std::isfinite(result))
        note("値が大きすぎて数として表せない（桁あふれ）ため、値はありません");
}

void Sheet::heading(const Block& block, std::string_view label)
{
    heading(std::string(ownControl(block, label).text));
}

void Sheet::input(const Block& block, const Fields& fields, std::string_view field)
{
    input(captionText(block, field), formatNumber(readField(fields, field)), unitText(block, field));
}

void Sheet::result(const Block& block, std::string_view field, std::string formula, std::string substituted,
                   double value, std::string caption)
{
    result(caption.empty() ? captionText(block, field) : std::move(caption), std::move(formula),
           std::move(substituted), formatNumber(value), unitText(block, field));
}

void Sheet::lookup(const Block& block, std::string_view field, std::string value, std::string rule,
                   std::string caption)
{
    lookup(caption.empty() ? captionText(block, field) : std::move(caption), std::move(value),
           unitText(block, field), std::move(rule));
}

std::string Sheet::text() const
{
    std::string out;
    for (const SheetEntry& e : m_entries) {
        switch (e.kind) {
        case SheetEntry::Kind::Heading:
            out += (out.empty() ? "" : "\n") + e.caption + "\n";
            break;
        case SheetEntry::Kind::Input:
            out += "  " + e.caption + " = " + withUnit(e.value, e.unit) + "\n";
            break;
        case SheetEntry::Kind::Result:
            out += "  " + e.caption + " = " + e.formula + " = " + e.substituted + " = " + withUnit(e.value, e.unit)
                + "\n";
            break;
        case SheetEntry::Kind::Lookup:
            out += "  " + e.caption + " = " + withUnit(e.value, e.unit) + "（" + e.substituted + "）\n";
            break;
        case SheetEntry::Kind::Note:
            out += "    → " + e.caption + "\n";
            break;
        }
    }
    return out;
}

std::string Sheet::html() const
{
    // Well-formed XHTML, one table: pastes as rows into a word processor or spreadsheet.
    std::string out = "<html><head><meta charset=\"utf-8\"/></head><body><table border=\"1\">";
    for (const SheetEntry& e : m_entries) {
        out += "<tr>";
        switch (e.kind) {
        case SheetEntry::Kind::Heading:
            out += cell(e.caption, "th", "colspan=\"5\"");
            break;
        case SheetEntry::Kind::Input:
            out += cell(e.caption) + cell("") + cell("") + cell(e.value) + cell(e.unit);
            break;
        case SheetEntry::Kind::Result:
            out += cell(e.caption) + cell(e.formula) + cell(e.substituted) + cell(e.value) + cell(e.unit);
            break;
        case SheetEntry::Kind::Lookup:
            out += cell(e.caption) + cell("表") + cell(e.substituted) + cell(e.value) + cell(e.unit);
            break;
        case SheetEntry::Kind::Note:
            out += cell("") + cell(e.caption, "td", "colspan=\"4\"");
            break;
        }
        out += "</tr>";
    }
    return out + "</table></body></html>";
}

} // namespace ohm
