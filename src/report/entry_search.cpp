// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/entry_search.h"

#include "report/entry_layout.h"
#include "report/report.h"

namespace ohm {

QString searchKey(const QString& text)
{
    // NFKC folds full-width letters and digits, half-width kana and
    // compatibility signs to their plain forms before the case is folded.
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

namespace {

bool rowHolds(const EntryRow& row, const QString& key)
{
    if (searchKey(row.text()).contains(key))
        return true;
    if (row.spans())
        return false;
    for (int column = 0; column < EntryRow::ColumnCount; ++column)
        if (searchKey(row.cell(static_cast<EntryRow::Column>(column))).contains(key))
            return true;
    return false;
}

} // namespace

std::vector<int> rowMatches(const Report& report, std::size_t index, const QString& needle)
{
    std::vector<int> out;
    const QString key = searchKey(needle);
    if (key.isEmpty() || index >= report.entries().size())
        return out;
    const ReportEntry& entry = report.entries()[index];
    const EntryLayout layout(report, index, EntryRows::Table);
    for (int at = 0; at < layout.size(); ++at) {
        const bool title = at == 0;
        if (rowHolds(layout.row(at), key)
            || (title && (searchKey(entry.name).contains(key) || searchKey(entry.page).contains(key))))
            out.push_back(at);
    }
    return out;
}

std::vector<std::size_t> matchingItems(const Report& report, const QString& needle)
{
    std::vector<std::size_t> out;
    for (std::size_t index = 0; index < report.entries().size(); ++index)
        if (!rowMatches(report, index, needle).empty())
            out.push_back(index);
    return out;
}

} // namespace ohm
