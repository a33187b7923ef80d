// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/report_list.h"

#include "report/report_model.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTreeView>

namespace ohm::test {

QString ListRow::text(int column) const
{
    return QModelIndex(m_index).siblingAtColumn(column).data().toString();
}

QVariant ListRow::data(int role, int column) const
{
    return QModelIndex(m_index).siblingAtColumn(column).data(role);
}

int ListRow::childCount() const
{
    const int entry = m_index.data(ReportModel::EntryRole).toInt();
    int rows = 0;
    while (row(m_index.row() + 1 + rows).data(ReportModel::EntryRole) == entry)
        ++rows;
    return rows;
}

ListRow ListRow::child(int at) const
{
    return {m_view, row(m_index.row() + 1 + at)};
}

bool ListRow::isSelected() const
{
    return m_view->selectionModel()->isSelected(m_index);
}

QRect ListRow::rect() const
{
    return m_view->visualRect(m_index);
}

void ListRow::scrollTo() const
{
    m_view->scrollTo(m_index);
}

QModelIndex ListRow::row(int at) const
{
    return m_view->model()->index(at, 0);
}

ReportList::ReportList(QWidget* report)
    : m_view(report->findChild<QTreeView*>(QStringLiteral("ReportEntries")))
{
}

ListRow ReportList::entry(int i) const
{
    const std::vector<int> rows = titles();
    return i >= 0 && i < static_cast<int>(rows.size()) ? ListRow(m_view, m_view->model()->index(rows[i], 0))
                                                       : ListRow();
}

ListRow ReportList::current() const
{
    return {m_view, m_view->currentIndex().siblingAtColumn(0)};
}

bool ReportList::nothingSelected() const
{
    return m_view->selectionModel()->selectedIndexes().isEmpty();
}

std::vector<int> ReportList::titles() const
{
    std::vector<int> rows;
    for (int row = 0; row < m_view->model()->rowCount(); ++row)
        if (m_view->model()->index(row, 0).data(ReportModel::SheetRowRole).toInt() < 0)
            rows.push_back(row);
    return rows;
}

} // namespace ohm::test
