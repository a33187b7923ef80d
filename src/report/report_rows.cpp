// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_rows.h"

#include "blocks/sheet.h"
#include "report/qt_text.h"

namespace ohm {

// Turns a calculation sheet into what the report shows or copies: reportRows builds one ReportRow
// for each sheet entry, in order, while the other functions convert text or HTML that the sheet's
// code has already written. `figures` chooses how figures are written; in reportRows only results
// and notes depend on it.
std::vector<ReportRow> reportRows(const Sheet& sheet, Figures figures)
{
    using K = ReportRow::Kind;
    std::vector<ReportRow> rows;
    // Overloaded picks the lambda by the entry's type, so a new type of sheet entry does not
    // compile until it has one here. Fields that a lambda leaves out stay empty.
    for (const SheetEntry& entry : sheet.entries())
        rows.push_back(std::visit(
            Overloaded{
                [](const SheetHeading& e) { return ReportRow{.kind = K::Heading, .caption = qstr(e.caption)}; },
                [](const SheetInput& e) {
                    return ReportRow{
                        .kind = K::Input, .caption = qstr(e.caption), .value = qstr(e.value), .unit = qstr(e.unit)};
                },
                [figures](const SheetResult& e) {
                    return ReportRow{.kind = K::Result,
                                     .caption = qstr(e.caption),
                                     .formula = qstr(e.formula),
                                     .substituted = qstr(e.substituted),
                                     .value = qstr(e.figure(figures)),
                                     .unit = qstr(e.unit)};
                },
                [](const SheetLookup& e) {
                    // A lookup has no formula; the rule that applied goes where a result has its
                    // substituted formula.
                    return ReportRow{.kind = K::Lookup,
                                     .caption = qstr(e.caption),
                                     .substituted = qstr(e.rule),
                                     .value = qstr(e.value),
                                     .unit = qstr(e.unit)};
                },
                [figures](const SheetNote& e) { return ReportRow{.kind = K::Note, .caption = qstr(e.say(figures))}; },
            },
            entry));
    return rows;
}

QString sheetTextRows(const Sheet& sheet, Figures figures)
{
    return qstr(sheet.textRows(figures));
}

QString sheetHtmlRows(const Sheet& sheet, Figures figures)
{
    return qstr(sheet.htmlRows(figures));
}

QString sheetColumnsHtmlRow()
{
    return qstr(sheetColumnsHtml());
}

} // namespace ohm
