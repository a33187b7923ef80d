// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report window's list of entries as the tests read it, through its
// view: an entry's title row at the top, its sheet's rows beneath it.

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QRect>
#include <QVariant>

#include <vector>

class QTreeView;
class QWidget;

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
    QString text(int column) const;
    QVariant data(int role, int column = 0) const;
    int childCount() const;
    ListRow child(int at) const;
    bool isSelected() const;
    // Where the row's first cell is, on the view's viewport.
    QRect rect() const;
    void scrollTo() const;
    bool operator==(const ListRow& other) const { return m_index == other.m_index; }

private:
    QModelIndex row(int at) const;
    QTreeView* m_view = nullptr;
    QPersistentModelIndex m_index;
};

class ReportList {
public:
    explicit ReportList(QWidget* report);

    QTreeView* view() const { return m_view; }
    int count() const { return static_cast<int>(titles().size()); }
    ListRow entry(int i) const;
    ListRow current() const;
    bool nothingSelected() const;

private:
    std::vector<int> titles() const;
    QTreeView* m_view;
};

} // namespace ohm::test
