// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place that reads a block's calculation sheet for the report: its
// rows as the report lays them out, and its rows as text and as HTML for the
// clipboard. Everything else in the report sees only ReportRow.

#include "blocks/rounding.h"

#include <QString>

#include <vector>

namespace ohm {

class Sheet;

struct ReportRow {
    enum class Kind { Heading, Input, Result, Lookup, Note };
    Kind kind;
    QString caption = {};     // Note: the note itself
    QString formula = {};     // Result: in symbols
    QString substituted = {}; // Result: with the values read; Lookup: the row that applied
    QString value = {};       // as the sheet writes it: rounded by its rule, or exact
    QString unit = {};

    bool operator==(const ReportRow&) const = default;
};

std::vector<ReportRow> reportRows(const Sheet& sheet, Figures figures = Figures::Rounded);
// The sheet's rows as plain text lines and as HTML table rows (<tr>…</tr>),
// without a document around them.
QString sheetTextRows(const Sheet& sheet, Figures figures = Figures::Rounded);
QString sheetHtmlRows(const Sheet& sheet, Figures figures = Figures::Rounded);
// The column heads as one HTML row of <th> cells.
QString sheetColumnsHtmlRow();

} // namespace ohm
