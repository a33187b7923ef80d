// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's entries as an item model, for a view: one top-level row for
// each entry (its number, title and time), its sheet's rows beneath it in the
// five columns of a sheet. It follows the report change by change, so a view
// touches only the entry that came or went and the rows it draws.

#include <QAbstractItemModel>

namespace ohm {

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
    };

    explicit ReportModel(Report& report, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The entry (from 0) that a row of the model belongs to; -1 for none.
    int entryOf(const QModelIndex& index) const;

private:
    // The first sheet row an entry shows beneath its title (1 when the
    // sheet's first heading is the title already).
    int firstShownRow(int entry) const;

    Report& m_report;
    int m_entries = 0; // as many as the views were told of
};

} // namespace ohm
