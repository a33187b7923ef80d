// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_model.h"

#include "report/report.h"

#include <QFont>

#include <string_view>

namespace ohm {
namespace {

constexpr int kColumns = 5;

} // namespace

ReportModel::ReportModel(Report& report, QObject* parent)
    : QAbstractItemModel(parent)
    , m_report(report)
    , m_entries(static_cast<int>(report.entries().size()))
{
    // The report has changed already when it says so: the views learn of an
    // appended entry after it is there, of a removal before it is gone.
    connect(&m_report, &Report::entryAppended, this, [this] {
        beginInsertRows({}, m_entries, m_entries);
        ++m_entries;
        endInsertRows();
    });
    connect(&m_report, &Report::entryAboutToBeRemoved, this,
            [this](std::size_t index) { beginRemoveRows({}, static_cast<int>(index), static_cast<int>(index)); });
    connect(&m_report, &Report::entryRemoved, this, [this] {
        --m_entries;
        endRemoveRows();
    });
    connect(&m_report, &Report::aboutToClear, this, [this] { beginResetModel(); });
    connect(&m_report, &Report::cleared, this, [this] {
        m_entries = 0;
        endResetModel();
    });
    connect(&m_report, &Report::figuresChanged, this, [this] {
        // The figures and the notes that say them change; the titles and the
        // count of rows stay.
        for (int entry = 0; entry < m_entries; ++entry) {
            const QModelIndex top = index(entry, 0);
            if (const int rows = rowCount(top); rows > 0)
                emit dataChanged(index(0, 0, top), index(rows - 1, kColumns - 1, top), {Qt::DisplayRole});
        }
    });
}

int ReportModel::firstShownRow(int entry) const
{
    const std::vector<ReportRow>& rows = m_report.entries()[static_cast<std::size_t>(entry)].rows();
    return !rows.empty() && rows.front().kind == ReportRow::Kind::Heading ? 1 : 0;
}

QModelIndex ReportModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= kColumns || row < 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, quintptr{0});
    // A sheet's row names its entry by serial, which a removal before it
    // leaves as it was.
    const ReportEntry& entry = m_report.entries()[static_cast<std::size_t>(parent.row())];
    return createIndex(row, column, static_cast<quintptr>(entry.serial));
}

QModelIndex ReportModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    const std::optional<std::size_t> entry = m_report.indexOfSerial(child.internalId());
    if (!entry || static_cast<int>(*entry) >= m_entries)
        return {};
    return createIndex(static_cast<int>(*entry), 0, quintptr{0});
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_entries;
    if (parent.internalId() != 0 || parent.column() != 0 || parent.row() >= m_entries)
        return 0;
    const auto& rows = m_report.entries()[static_cast<std::size_t>(parent.row())].rows();
    return static_cast<int>(rows.size()) - firstShownRow(parent.row());
}

int ReportModel::columnCount(const QModelIndex&) const
{
    return kColumns;
}

int ReportModel::entryOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    if (index.internalId() == 0)
        return index.row();
    const QModelIndex top = parent(index);
    return top.isValid() ? top.row() : -1;
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int entryAt = entryOf(index);
    if (entryAt < 0)
        return {};
    if (role == EntryRole)
        return entryAt;
    const ReportEntry& entry = m_report.entries()[static_cast<std::size_t>(entryAt)];
    const int column = index.column();

    if (index.internalId() == 0) { // the entry's title, across the row
        switch (role) {
        case SpansRole:
            return true;
        case Qt::DisplayRole:
            if (column != 0)
                return {};
            return QStringLiteral("%1. %2（計算 %3）")
                .arg(entryAt + 1)
                .arg(entry.title(), entry.time.toString(QStringLiteral("HH:mm:ss")));
        case Qt::FontRole: {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        default:
            return {};
        }
    }

    const auto& rows = entry.rows(m_report.figures());
    const std::size_t at = static_cast<std::size_t>(index.row() + firstShownRow(entryAt));
    if (at >= rows.size())
        return {};
    const ReportRow& r = rows[at];
    const bool spans = r.kind == ReportRow::Kind::Heading || r.kind == ReportRow::Kind::Note;
    switch (role) {
    case SpansRole:
        return spans;
    case Qt::DisplayRole:
        switch (column) {
        case 0:
            return r.kind == ReportRow::Kind::Note ? QStringLiteral("→ ") + r.caption : r.caption;
        case 1:
            return spans ? QString() : r.kind == ReportRow::Kind::Lookup ? QStringLiteral("表") : r.formula;
        case 2:
            return spans ? QString() : r.substituted;
        case 3:
            return spans ? QString() : r.value;
        case 4:
            return spans ? QString() : r.unit;
        }
        return {};
    case Qt::ToolTipRole:
        // The substituted formula whole when its column is narrow.
        return column == 2 && !spans && !r.substituted.isEmpty() ? QVariant(r.substituted) : QVariant();
    case Qt::TextAlignmentRole:
        return column == 3 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::FontRole:
        if (r.kind == ReportRow::Kind::Heading) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    const std::string_view column = sheetColumns()[static_cast<std::size_t>(section)];
    return QString::fromUtf8(column.data(), static_cast<qsizetype>(column.size()));
}

} // namespace ohm
