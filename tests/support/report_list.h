// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report window's list of entries as the tests read it, through its
// view: an entry's title row at the top, its sheet's rows beneath it.

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTreeView>

namespace ohm::test {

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
    int childCount() const { return m_view->model()->rowCount(m_index); }
    ListRow child(int row) const { return {m_view, m_view->model()->index(row, 0, m_index)}; }
    bool isSelected() const { return m_view->selectionModel()->isSelected(m_index); }
    // Where the row's first cell is, on the view's viewport.
    QRect rect() const { return m_view->visualRect(m_index); }
    void scrollTo() const { m_view->scrollTo(m_index); }
    bool operator==(const ListRow& other) const { return m_index == other.m_index; }

private:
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
    int count() const { return m_view->model()->rowCount(); }
    ListRow entry(int i) const { return {m_view, m_view->model()->index(i, 0)}; }
    ListRow current() const { return {m_view, m_view->currentIndex().siblingAtColumn(0)}; }
    bool nothingSelected() const { return m_view->selectionModel()->selectedIndexes().isEmpty(); }

private:
    QTreeView* m_view;
};

} // namespace ohm::test
