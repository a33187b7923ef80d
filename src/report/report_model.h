// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's items as an item model, for a view: each item's rows as its
// layout gives them for a table (entry_layout.h), in the five columns of a
// sheet, a title, a heading, a note and a changed figure across the row. The
// rows form one flat list, so that a view lays out a new entry's rows without
// moving the others. It follows the report change by
// change: a view touches only the entry that came or went and the rows it
// draws. A calculation can be folded to its title row (setCollapsed), for the
// window only: the pages and the copies lay every item out whole.

#include <QAbstractItemModel>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace ohm {

class EntryLayout;
class Report;

class ReportModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        // Whether the row is written across all columns from the first: an
        // entry's title, a heading and a note.
        SpansRole = Qt::UserRole + 1,
        // The number (from 0) of the entry the row belongs to.
        EntryRole,
        // The row's place among its entry's sheet rows (from 0); -1 for the
        // title and for a heading's row.
        SheetRowRole,
        // Whether the row is a heading's (見出し) rather than a calculation's.
        HeadingRole,
        // Whether the row is the title of the marked entry (the one being revised).
        MarkedRole,
        // On a calculation's title: whether its other rows are folded away
        // (true) or shown (false); nothing on a row that cannot fold.
        CollapsedRole,
    };

    explicit ReportModel(Report& report, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The title row's first cell edits the item's name (a heading's text);
    // title rows drag, to move their item.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    // The item a drag carries (mimeData), or -1 when the drag came from
    // another model (another window or program).
    int draggedEntry(const QMimeData* data) const;

    int entryCount() const { return static_cast<int>(m_first.size()); }
    // The entry (from 0) that a row belongs to; -1 for none.
    int entryOf(const QModelIndex& index) const;
    // An entry's title row, and its last row (the title when it has no other).
    QModelIndex titleOf(int entry) const;
    QModelIndex lastRowOf(int entry) const;
    // Marks the entry of a serial (ReportEntry::serial) on its title row,
    // wherever it moves; none takes the mark away.
    void setMarked(std::optional<std::uint64_t> serial);

    // Whether an entry has rows to fold (a calculation with more than its
    // title), and whether they are folded. A folded entry stays so, by its
    // serial, through a move, a rename or an undo; a file opened or a new
    // report shows everything.
    bool canCollapse(int entry) const;
    bool isCollapsed(int entry) const;
    // The rows of the entry under its title taken out of the list or put
    // back; the title row stays.
    void setCollapsed(int entry, bool collapsed);
    // Every entry folded or shown, the list laid out anew at once.
    void setAllCollapsed(bool collapsed);

private:
    // The rows an entry takes: its layout as a table (entry_layout.h).
    int rowsOf(int entry) const;
    // A role of row `at` (from 0, the title) of the entry laid out.
    QVariant dataAt(const EntryLayout& layout, int entryAt, int at, int column, int role) const;
    QByteArray dragOrigin() const;
    // The rows from `entry`'s on laid out anew, from its first row.
    void relayFrom(std::size_t entry, int row);
    // The numbered titles from `entry`'s on, told as changed.
    void renumberFrom(std::size_t entry);
    bool isHeading(std::size_t entry) const;

    Report& m_report;
    std::vector<int> m_first; // each entry's title row, as the views were told
    int m_rows = 0;
    int m_removing = 0; // the rows of the entry being removed
    bool m_removingHeading = false;
    std::optional<std::uint64_t> m_marked;
    std::set<std::uint64_t> m_collapsed; // the serials of the folded entries
};

} // namespace ohm
