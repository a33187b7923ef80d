// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report window's list of entries as the tests read it, through its
// view: an entry's title row at the top, its sheet's rows beneath it.

#include "report/report_model.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTreeView>

#include <vector>

namespace ohm::test {

// A row of the list, or an entry as its title row with its sheet's rows
// after it (the rows carry their entry's number and their place in it).
class ListRow {
public:
    ListRow() = default;
    ListRow(QTreeView* view, const QModelIndex& index)
        : m_view(view)
        , m_index(index)
    {
    }

    bool isValid() const { return m_index.isValid(); }
    QString text(int column) const { return QModelIndex(m_index).siblingAtColumn(column).data().toString(); }
    QVariant data(int role, int column = 0) const { return QModelIndex(m_index).siblingAtColumn(column).data(role); }
    int childCount() const
    {
        const int entry = m_index.data(ReportModel::EntryRole).toInt();
        int rows = 0;
        while (row(m_index.row() + 1 + rows).data(ReportModel::EntryRole) == entry)
            ++rows;
        return rows;
    }
    ListRow child(int at) const { return {m_view, row(m_index.row() + 1 + at)}; }
    bool isSelected() const { return m_view->selectionModel()->isSelected(m_index); }
    // Where the row's first cell is, on the view's viewport.
    QRect rect() const { return m_view->visualRect(m_index); }
    void scrollTo() const { m_view->scrollTo(m_index); }
    bool operator==(const ListRow& other) const { return m_index == other.m_index; }

private:
    QModelIndex row(int at) const { return m_view->model()->index(at, 0); }
    QTreeView* m_view = nullptr;
    QPersistentModelIndex m_index;
};

class ReportList {
public:
    explicit ReportList(QWidget* report)
        : m_view(report->findChild<QTreeView*>(QStringLiteral("ReportEntries")))
    {
    }

    QTreeView* view() const { return m_view; }
    int count() const { return static_cast<int>(titles().size()); }
    ListRow entry(int i) const
    {
        const std::vector<int> rows = titles();
        return i >= 0 && i < static_cast<int>(rows.size()) ? ListRow(m_view, m_view->model()->index(rows[i], 0))
                                                           : ListRow();
    }
    ListRow current() const { return {m_view, m_view->currentIndex().siblingAtColumn(0)}; }
    bool nothingSelected() const { return m_view->selectionModel()->selectedIndexes().isEmpty(); }

private:
    std::vector<int> titles() const
    {
        std::vector<int> rows;
        for (int row = 0; row < m_view->model()->rowCount(); ++row)
            if (m_view->model()->index(row, 0).data(ReportModel::SheetRowRole).toInt() < 0)
                rows.push_back(row);
        return rows;
    }
    QTreeView* m_view;
};

} // namespace ohm::test
