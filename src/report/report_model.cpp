// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_model.h"

#include "report/qt_text.h"
#include "report/report.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>
#include <utility>

#include <string_view>

namespace ohm {
namespace {

constexpr int kColumns = 5;

} // namespace

ReportModel::ReportModel(Report& report, QObject* parent)
    : QAbstractItemModel(parent)
    , m_report(report)
{
    for (int entry = 0; entry < static_cast<int>(report.entries().size()); ++entry) {
        m_first.push_back(m_rows);
        m_rows += rowsOf(entry);
    }
    // The report has changed already when it says so: the views learn of an
    // appended entry after it is there, of a removal before it is gone.
    connect(&m_report, &Report::entryAppended, this, [this] {
        const int rows = rowsOf(entryCount());
        beginInsertRows({}, m_rows, m_rows + rows - 1);
        m_first.push_back(m_rows);
        m_rows += rows;
        endInsertRows();
    });
    connect(&m_report, &Report::entryChanged, this, [this](std::size_t index) {
        // The entry's rows as they were told, grown or cut at their end to
        // the new entry's, then all of them drawn anew.
        const int entry = static_cast<int>(index);
        const int first = m_first[index];
        const int before = (index + 1 < m_first.size() ? m_first[index + 1] : m_rows) - first;
        const int after = rowsOf(entry);
        const auto shiftLater = [this, index](int by) {
            for (std::size_t later = index + 1; later < m_first.size(); ++later)
                m_first[later] += by;
            m_rows += by;
        };
        if (after > before) {
            beginInsertRows({}, first + before, first + after - 1);
            shiftLater(after - before);
            endInsertRows();
        } else if (after < before) {
            beginRemoveRows({}, first + after, first + before - 1);
            shiftLater(after - before);
            endRemoveRows();
        }
        emit dataChanged(this->index(first, 0), this->index(first + after - 1, kColumns - 1));
    });
    connect(&m_report, &Report::entryAboutToBeRemoved, this, [this](std::size_t index) {
        const int entry = static_cast<int>(index);
        m_removing = rowsOf(entry);
        beginRemoveRows({}, m_first[index], m_first[index] + m_removing - 1);
    });
    connect(&m_report, &Report::entryRemoved, this, [this](std::size_t index) {
        m_first.erase(m_first.begin() + static_cast<std::ptrdiff_t>(index));
        for (std::size_t later = index; later < m_first.size(); ++later)
            m_first[later] -= m_removing;
        m_rows -= m_removing;
        endRemoveRows();
        // The titles after it are numbered anew.
        if (index < m_first.size())
            emit dataChanged(this->index(m_first[index], 0), this->index(m_rows - 1, 0), {Qt::DisplayRole});
    });
    connect(&m_report, &Report::aboutToClear, this, [this] { beginResetModel(); });
    connect(&m_report, &Report::cleared, this, [this] {
        m_first.clear();
        m_rows = 0;
        endResetModel();
    });
    connect(&m_report, &Report::figuresChanged, this, [this] {
        // The figures and the notes that say them change; the rows stay.
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, kColumns - 1), {Qt::DisplayRole});
    });
}

int ReportModel::firstSheetRow(int entry) const
{
    const std::vector<SheetRow>& rows = m_report.entries()[static_cast<std::size_t>(entry)].rows();
    return !rows.empty() && rows.front().kind == SheetRow::Kind::Heading ? 1 : 0;
}

int ReportModel::rowsOf(int entry) const
{
    const auto& rows = m_report.entries()[static_cast<std::size_t>(entry)].rows();
    return 1 + static_cast<int>(rows.size()) - firstSheetRow(entry);
}

QModelIndex ReportModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || column < 0 || column >= kColumns || row < 0 || row >= m_rows)
        return {};
    return createIndex(row, column);
}

QModelIndex ReportModel::parent(const QModelIndex&) const
{
    return {};
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ReportModel::columnCount(const QModelIndex&) const
{
    return kColumns;
}

int ReportModel::entryOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_rows)
        return -1;
    const auto after = std::upper_bound(m_first.begin(), m_first.end(), index.row());
    return static_cast<int>(after - m_first.begin()) - 1;
}

QModelIndex ReportModel::titleOf(int entry) const
{
    return entry >= 0 && entry < entryCount() ? index(m_first[static_cast<std::size_t>(entry)], 0) : QModelIndex();
}

QModelIndex ReportModel::lastRowOf(int entry) const
{
    if (entry < 0 || entry >= entryCount())
        return {};
    const int next = entry + 1 < entryCount() ? m_first[static_cast<std::size_t>(entry) + 1] : m_rows;
    return index(next - 1, 0);
}

void ReportModel::setMarked(std::optional<std::uint64_t> serial)
{
    if (serial == m_marked)
        return;
    const auto redraw = [this](std::optional<std::uint64_t> marked) {
        if (const auto entry = marked ? m_report.indexOfSerial(*marked) : std::nullopt;
            entry && *entry < m_first.size()) {
            const int row = m_first[*entry];
            emit dataChanged(index(row, 0), index(row, kColumns - 1));
        }
    };
    const std::optional<std::uint64_t> before = std::exchange(m_marked, serial);
    redraw(before);
    redraw(m_marked);
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int entryAt = entryOf(index);
    if (entryAt < 0 || entryAt >= static_cast<int>(m_report.entries().size()))
        return {};
    const int sheetRow = index.row() - m_first[static_cast<std::size_t>(entryAt)] - 1;
    if (role == EntryRole)
        return entryAt;
    if (role == SheetRowRole)
        return sheetRow;
    const ReportEntry& entry = m_report.entries()[static_cast<std::size_t>(entryAt)];
    const int column = index.column();

    if (sheetRow < 0) { // the entry's title, across the row
        const bool marked = m_marked && entry.serial == *m_marked;
        switch (role) {
        case SpansRole:
            return true;
        case MarkedRole:
            return marked;
        // A marked title on a pale amber ground, in dark text whatever the palette.
        case Qt::BackgroundRole:
            return marked ? QVariant(QBrush(QColor(255, 232, 160))) : QVariant();
        case Qt::ForegroundRole:
            return marked ? QVariant(QBrush(QColor(0, 0, 0))) : QVariant();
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
    const std::size_t at = static_cast<std::size_t>(sheetRow + firstSheetRow(entryAt));
    if (at >= rows.size())
        return {};
    const SheetRow& r = rows[at];
    const bool spans = r.kind == SheetRow::Kind::Heading || r.kind == SheetRow::Kind::Note;
    switch (role) {
    case SpansRole:
        return spans;
    case Qt::DisplayRole:
        switch (column) {
        case 0:
            return r.kind == SheetRow::Kind::Note ? QStringLiteral("→ ") + qstr(r.note) : qstr(r.caption);
        case 1:
            return spans ? QString() : qstr(r.formula);
        case 2:
            return spans ? QString() : qstr(r.substituted);
        case 3:
            return spans ? QString() : qstr(r.value);
        case 4:
            return spans ? QString() : qstr(r.unit);
        }
        return {};
    case Qt::ToolTipRole:
        // The substituted formula whole when its column is narrow.
        return column == 2 && !spans && !r.substituted.empty() ? QVariant(qstr(r.substituted)) : QVariant();
    case Qt::TextAlignmentRole:
        return column == 3 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::FontRole:
        if (r.kind == SheetRow::Kind::Heading) {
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
