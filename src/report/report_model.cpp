// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_model.h"

#include "report/entry_layout.h"
#include "report/report.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QMimeData>

#include <algorithm>
#include <utility>

#include <string_view>

namespace ohm {
namespace {

constexpr int kColumns = 5;

// The application's font in bold, `scale` times its size: in pixels when it
// is sized so (its point size is then unknown, -1), else in points.
QFont boldFont(qreal scale = 1.0)
{
    QFont font;
    font.setBold(true);
    if (scale != 1.0) {
        if (font.pixelSize() > 0)
            font.setPixelSize(qRound(font.pixelSize() * scale));
        else
            font.setPointSizeF(font.pointSizeF() * scale);
    }
    return font;
}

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
    connect(&m_report, &Report::entryInserted, this, [this](std::size_t index) {
        const int rows = rowsOf(static_cast<int>(index));
        const int at = index < m_first.size() ? m_first[index] : m_rows;
        beginInsertRows({}, at, at + rows - 1);
        m_first.insert(m_first.begin() + static_cast<std::ptrdiff_t>(index), at);
        for (std::size_t later = index + 1; later < m_first.size(); ++later)
            m_first[later] += rows;
        m_rows += rows;
        endInsertRows();
        // A heading may be the report's first, which numbers the items
        // before it anew too (1, 2 become 0.1, 0.2).
        renumberFrom(isHeading(index) ? 0 : index + 1);
    });
    connect(&m_report, &Report::entryChanged, this, [this](std::size_t index) {
        // A rename keeps the rows; a replace may have more or fewer.
        const int first = m_first[index];
        const int before = (index + 1 < m_first.size() ? m_first[index + 1] : m_rows) - first;
        const int after = rowsOf(static_cast<int>(index));
        if (after > before) {
            beginInsertRows({}, first + before, first + after - 1);
            relayFrom(index + 1, first + after);
            m_rows += after - before;
            endInsertRows();
        } else if (after < before) {
            beginRemoveRows({}, first + after, first + before - 1);
            relayFrom(index + 1, first + after);
            m_rows -= before - after;
            endRemoveRows();
        }
        emit dataChanged(this->index(first, 0), this->index(first + after - 1, kColumns - 1));
    });
    connect(&m_report, &Report::entryMoved, this, [this](std::size_t from, std::size_t to) {
        const int first = m_first[from];
        const int rows = (from + 1 < m_first.size() ? m_first[from + 1] : m_rows) - first;
        // Before which row of the list as it was the item's rows go.
        const int before = to > from ? (to + 1 < m_first.size() ? m_first[to + 1] : m_rows) : m_first[to];
        beginMoveRows({}, first, first + rows - 1, {}, before);
        const std::size_t low = std::min(from, to);
        relayFrom(low, m_first[low]);
        endMoveRows();
        // The items between are numbered anew, and those after them in the
        // section the item went to or came from.
        renumberFrom(low);
    });
    connect(&m_report, &Report::entryAboutToBeRemoved, this, [this](std::size_t index) {
        const int entry = static_cast<int>(index);
        m_removing = rowsOf(entry);
        m_removingHeading = isHeading(index);
        beginRemoveRows({}, m_first[index], m_first[index] + m_removing - 1);
    });
    connect(&m_report, &Report::entryRemoved, this, [this](std::size_t index) {
        m_first.erase(m_first.begin() + static_cast<std::ptrdiff_t>(index));
        for (std::size_t later = index; later < m_first.size(); ++later)
            m_first[later] -= m_removing;
        m_rows -= m_removing;
        endRemoveRows();
        // The report's last heading gone, its items count on 1, 2, 3 again.
        renumberFrom(m_removingHeading ? 0 : index);
    });
    connect(&m_report, &Report::aboutToClear, this, [this] { beginResetModel(); });
    connect(&m_report, &Report::cleared, this, [this] {
        m_first.clear();
        m_rows = 0;
        m_collapsed.clear();
        endResetModel();
    });
    connect(&m_report, &Report::aboutToReset, this, [this] { beginResetModel(); });
    connect(&m_report, &Report::reset, this, [this] {
        // Another report's serials: nothing of it is folded.
        m_collapsed.clear();
        m_first.clear();
        m_rows = 0;
        for (int entry = 0; entry < static_cast<int>(m_report.entries().size()); ++entry) {
            m_first.push_back(m_rows);
            m_rows += rowsOf(entry);
        }
        endResetModel();
    });
    connect(&m_report, &Report::figuresChanged, this, [this] {
        // The figures and the notes that say them change; the rows stay.
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, kColumns - 1), {Qt::DisplayRole});
    });
}

void ReportModel::relayFrom(std::size_t entry, int row)
{
    for (std::size_t e = entry; e < m_first.size(); ++e) {
        m_first[e] = row;
        row += rowsOf(static_cast<int>(e));
    }
}

void ReportModel::renumberFrom(std::size_t entry)
{
    // Only the first column says the number.
    if (entry < m_first.size())
        emit dataChanged(index(m_first[entry], 0), index(m_rows - 1, 0), {Qt::DisplayRole});
}

bool ReportModel::isHeading(std::size_t entry) const
{
    return m_report.entries()[entry].kind == ReportEntry::Kind::Heading;
}

int ReportModel::rowsOf(int entry) const
{
    if (m_collapsed.contains(m_report.entries()[static_cast<std::size_t>(entry)].serial))
        return 1;
    return EntryLayout(m_report, static_cast<std::size_t>(entry), EntryRows::Table).size();
}

bool ReportModel::canCollapse(int entry) const
{
    if (entry < 0 || entry >= entryCount())
        return false;
    const ReportEntry& item = m_report.entries()[static_cast<std::size_t>(entry)];
    return item.kind == ReportEntry::Kind::Calculation
           && EntryLayout(m_report, static_cast<std::size_t>(entry), EntryRows::Table).size() > 1;
}

bool ReportModel::isCollapsed(int entry) const
{
    return entry >= 0 && entry < entryCount()
           && m_collapsed.contains(m_report.entries()[static_cast<std::size_t>(entry)].serial);
}

void ReportModel::setCollapsed(int entry, bool collapsed)
{
    if (!canCollapse(entry) || isCollapsed(entry) == collapsed)
        return;
    const auto index = static_cast<std::size_t>(entry);
    const std::uint64_t serial = m_report.entries()[index].serial;
    const int first = m_first[index];
    const int whole = EntryLayout(m_report, index, EntryRows::Table).size();
    // The rows under the title go or come; the title row stays where it is.
    if (collapsed) {
        beginRemoveRows({}, first + 1, first + whole - 1);
        m_collapsed.insert(serial);
        relayFrom(index + 1, first + 1);
        m_rows -= whole - 1;
        endRemoveRows();
    } else {
        beginInsertRows({}, first + 1, first + whole - 1);
        m_collapsed.erase(serial);
        relayFrom(index + 1, first + whole);
        m_rows += whole - 1;
        endInsertRows();
    }
    emit dataChanged(this->index(first, 0), this->index(first, kColumns - 1), {CollapsedRole});
}

void ReportModel::setAllCollapsed(bool collapsed)
{
    beginResetModel();
    m_collapsed.clear();
    if (collapsed)
        for (int entry = 0; entry < entryCount(); ++entry)
            if (canCollapse(entry))
                m_collapsed.insert(m_report.entries()[static_cast<std::size_t>(entry)].serial);
    relayFrom(0, 0);
    m_rows = m_first.empty() ? 0 : m_first.back() + rowsOf(entryCount() - 1);
    endResetModel();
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
    const int entryAt = entryOf(index);
    if (entryAt < 0 || entryAt >= static_cast<int>(m_report.entries().size()))
        return {};
    const int at = index.row() - m_first[static_cast<std::size_t>(entryAt)];
    // The roles a view asks of every row, to find its entry, answered without a layout.
    switch (role) {
    case EntryRole:
        return entryAt;
    case SheetRowRole:
        return at - 1;
    case HeadingRole:
        return m_report.entries()[static_cast<std::size_t>(entryAt)].kind == ReportEntry::Kind::Heading;
    default:
        return dataAt(EntryLayout(m_report, static_cast<std::size_t>(entryAt), EntryRows::Table), entryAt, at,
                      index.column(), role);
    }
}

void ReportModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const
{
    // A delegate asks for a cell's font, colours, text and more at once: the
    // entry is looked up and laid out once for all of them.
    const int entryAt = entryOf(index);
    if (entryAt < 0 || entryAt >= static_cast<int>(m_report.entries().size())) {
        for (QModelRoleData& data : roleDataSpan)
            data.clearData();
        return;
    }
    const EntryLayout layout(m_report, static_cast<std::size_t>(entryAt), EntryRows::Table);
    const int at = index.row() - m_first[static_cast<std::size_t>(entryAt)];
    for (QModelRoleData& data : roleDataSpan)
        data.setData(dataAt(layout, entryAt, at, index.column(), data.role()));
}

QVariant ReportModel::dataAt(const EntryLayout& layout, int entryAt, int at, int column, int role) const
{
    if (role == EntryRole)
        return entryAt;
    if (role == SheetRowRole)
        return at - 1;
    const ReportEntry& entry = m_report.entries()[static_cast<std::size_t>(entryAt)];
    if (role == HeadingRole)
        return entry.kind == ReportEntry::Kind::Heading;
    if (at >= layout.size())
        return {};
    // Only the texts are composed; the look goes by the row's kind.
    const auto row = [&] { return layout.row(at); };
    using K = EntryRow::Kind;
    const K kind = layout.kind(at);
    switch (kind) {
    case K::Heading:
    case K::Title: { // across the row
        const bool marked = m_marked && entry.serial == *m_marked;
        switch (role) {
        case SpansRole:
            return true;
        case MarkedRole:
            return marked;
        case CollapsedRole:
            return kind == K::Title && column == 0 && canCollapse(entryAt) ? QVariant(isCollapsed(entryAt))
                                                                           : QVariant();
        // A marked title on a pale amber ground, in dark text whatever the palette.
        case Qt::BackgroundRole:
            return marked ? QVariant(QBrush(QColor(255, 232, 160))) : QVariant();
        case Qt::ForegroundRole:
            return marked ? QVariant(QBrush(QColor(0, 0, 0))) : QVariant();
        case Qt::DisplayRole:
            return column == 0 ? QVariant(row().text()) : QVariant();
        case Qt::EditRole:
            return column == 0 ? QVariant(entry.name) : QVariant();
        case Qt::FontRole:
            return boldFont(kind == K::Heading ? 1.15 : 1.0);
        default:
            return {};
        }
    }
    case K::ChangedHead:
    case K::Changed: // under the sheet's rows: the figures that differ from the file's
        switch (role) {
        case SpansRole:
            return true;
        case Qt::DisplayRole:
            return column != 0 ? QString() : kind == K::Changed ? QStringLiteral("    ") + row().text() : row().text();
        case Qt::ForegroundRole:
            return QColor(0xa0, 0x20, 0x20);
        default:
            return {};
        }
    default:
        break;
    }
    // The sheet's rows: a heading or a note across the row, the others in their columns.
    const bool spans = kind == K::TitleHeading || kind == K::SheetHeading || kind == K::Note;
    switch (role) {
    case SpansRole:
        return spans;
    case Qt::DisplayRole:
        if (column < 0 || column >= kColumns)
            return {};
        if (spans)
            return column == 0 ? row().text() : QString();
        return row().cell(static_cast<EntryRow::Column>(column));
    case Qt::ToolTipRole: {
        // The substituted formula whole when its column is narrow.
        if (column != EntryRow::Substituted || spans)
            return {};
        const QString substituted = row().cell(EntryRow::Substituted);
        return substituted.isEmpty() ? QVariant() : QVariant(substituted);
    }
    case Qt::TextAlignmentRole:
        return column == EntryRow::Value ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::FontRole:
        return kind == K::SheetHeading || kind == K::TitleHeading ? QVariant(boldFont()) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index) | Qt::ItemIsDropEnabled;
    if (index.isValid() && index.data(SheetRowRole).toInt() < 0) {
        flags |= Qt::ItemIsDragEnabled;
        if (index.column() == 0)
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool ReportModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != 0 || index.data(SheetRowRole).toInt() >= 0)
        return false;
    const int entry = entryOf(index);
    if (entry < 0)
        return false;
    // The report tells the change (entryChanged), and the row follows.
    m_report.rename(static_cast<std::size_t>(entry), value.toString());
    return true;
}

namespace {
const QString kItemMime = QStringLiteral("application/x-ohmbrel-report-item");
} // namespace

QStringList ReportModel::mimeTypes() const
{
    return {kItemMime};
}

QMimeData* ReportModel::mimeData(const QModelIndexList& indexes) const
{
    const auto title = std::find_if(indexes.begin(), indexes.end(),
                                    [](const QModelIndex& i) { return i.data(SheetRowRole).toInt() < 0; });
    if (title == indexes.end())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(kItemMime, dragOrigin() + QByteArray::number(entryOf(*title)));
    return data;
}

QByteArray ReportModel::dragOrigin() const
{
    // The program and the model: an item number means nothing to another.
    return QByteArray::number(QCoreApplication::applicationPid()) + ':'
           + QByteArray::number(reinterpret_cast<quintptr>(this)) + ':';
}

int ReportModel::draggedEntry(const QMimeData* data) const
{
    if (!data || !data->hasFormat(kItemMime))
        return -1;
    const QByteArray carried = data->data(kItemMime);
    const QByteArray origin = dragOrigin();
    if (!carried.startsWith(origin))
        return -1;
    bool ok = false;
    const int entry = carried.mid(origin.size()).toInt(&ok);
    return ok && entry >= 0 && entry < entryCount() ? entry : -1;
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    const std::string_view column = sheetColumns()[static_cast<std::size_t>(section)];
    return QString::fromUtf8(column.data(), static_cast<qsizetype>(column.size()));
}

} // namespace ohm
