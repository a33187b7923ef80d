// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_rows.h"

#include "blocks/sheet.h"

namespace ohm {
namespace {

template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

std::vector<ReportRow> reportRows(const Sheet& sheet, Figures figures)
{
    using K = ReportRow::Kind;
    std::vector<ReportRow> rows;
    for (const SheetEntry& entry : sheet.entries())
        rows.push_back(std::visit(
            Overloaded{
                [](const SheetHeading& e) { return ReportRow{.kind = K::Heading, .caption = q(e.caption)}; },
                [](const SheetInput& e) {
                    return ReportRow{.kind = K::Input, .caption = q(e.caption), .value = q(e.value), .unit = q(e.unit)};
                },
                [figures](const SheetResult& e) {
                    return ReportRow{.kind = K::Result,
                                     .caption = q(e.caption),
                                     .formula = q(e.formula),
                                     .substituted = q(e.substituted),
                                     .value = q(e.figure(figures)),
                                     .unit = q(e.unit)};
                },
                [](const SheetLookup& e) {
                    return ReportRow{.kind = K::Lookup,
                                     .caption = q(e.caption),
                                     .substituted = q(e.rule),
                                     .value = q(e.value),
                                     .unit = q(e.unit)};
                },
                [figures](const SheetNote& e) { return ReportRow{.kind = K::Note, .caption = q(e.say(figures))}; },
            },
            entry));
    return rows;
}

QString sheetTextRows(const Sheet& sheet, Figures figures)
{
    return q(sheet.textRows(figures));
}

QString sheetHtmlRows(const Sheet& sheet, Figures figures)
{
    return q(sheet.htmlRows(figures));
}

QString sheetColumnsHtmlRow()
{
    return q(sheetColumnsHtml());
}

} // namespace ohm
