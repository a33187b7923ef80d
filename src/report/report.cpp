// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report.h"

#include "report/qt_text.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace ohm {

Report::Report(QObject* parent)
    : QObject(parent)
{
    m_head.date = QLocale(QLocale::Japanese).toString(QDate::currentDate(), QStringLiteral("yyyy年M月d日"));
}

QString withoutControls(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        const QChar::Category kind = c.category();
        // Line and paragraph separators break a line as a line feed does.
        if (kind == QChar::Other_Control || kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph) {
            if (c.isSpace())
                out += u' ';
        } else if (!c.isSurrogate()) {
            out += c;
        }
    }
    return out;
}

QString headFieldText(const QString& text)
{
    const QString out = withoutControls(text);
    // Cut through a pair, the half left over is dropped.
    return out.size() > kHeadFieldLength ? withoutControls(out.left(kHeadFieldLength)) : out;
}

void Report::setHead(const ReportHead& head)
{
    const ReportHead clean{headFieldText(head.project), headFieldText(head.designer), headFieldText(head.date)};
    if (clean.project == m_head.project && clean.designer == m_head.designer && clean.date == m_head.date)
        return;
    m_head = clean;
    ++m_revision;
}

namespace {

QString entryTitle(const ReportEntry& entry)
{
    const std::vector<SheetRow>& rows = entry.rows();
    const QString mark = entry.sheet.holdsNoDesignValue() ? QStringLiteral("（設計値ではありません）") : QString();
    if (!rows.empty() && rows.front().kind == SheetRow::Kind::Heading && !rows.front().caption.empty())
        return entry.page + QStringLiteral(" — ") + qstr(rows.front().caption) + mark;
    return entry.page + mark;
}

} // namespace

bool Report::add(ReportEntry entry)
{
    entry.exactRows = sheetRows(entry.sheet, Figures::Exact);
    const auto previous = std::find_if(m_entries.rbegin(), m_entries.rend(),
                                       [&](const ReportEntry& e) { return e.block == entry.block; });
    if (previous != m_entries.rend() && previous->exactRows == entry.exactRows)
        return false;
    entry.roundedRows = sheetRows(entry.sheet, Figures::Rounded);
    entry.titleText = entryTitle(entry);
    entry.serial = ++m_taken;
    m_entries.push_back(std::move(entry));
    m_saved.push_back(false);
    ++m_revision;
    emit entryAppended();
    emit entriesChanged();
    return true;
}

bool Report::replace(std::size_t index, ReportEntry entry)
{
    if (index >= m_entries.size() || m_entries[index].block.isEmpty() || m_entries[index].block != entry.block)
        return false;
    ReportEntry& old = m_entries[index];
    entry.exactRows = sheetRows(entry.sheet, Figures::Exact);
    entry.roundedRows = sheetRows(entry.sheet, Figures::Rounded);
    entry.titleText = entryTitle(entry);
    entry.name = old.name;
    entry.serial = old.serial;
    old = std::move(entry);
    // Its new figures were never printed or saved.
    m_saved[index] = false;
    ++m_revision;
    emit entryChanged(index);
    emit entriesChanged();
    return true;
}

std::optional<std::size_t> Report::indexOfSerial(std::uint64_t serial) const
{
    // Serials rise along the entries, as they were appended.
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), serial,
                                     [](const ReportEntry& e, std::uint64_t s) { return e.serial < s; });
    if (at == m_entries.end() || at->serial != serial)
        return std::nullopt;
    return static_cast<std::size_t>(at - m_entries.begin());
}

void Report::setFigures(Figures figures)
{
    if (figures == m_figures)
        return;
    m_figures = figures;
    emit figuresChanged();
}

void Report::remove(std::size_t index)
{
    if (index >= m_entries.size())
        return;
    emit entryAboutToBeRemoved(index);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_saved[index])
        ++m_removedSaved;
    m_saved.erase(m_saved.begin() + static_cast<std::ptrdiff_t>(index));
    ++m_revision;
    emit entryRemoved(index);
    emit entriesChanged();
}

void Report::clear()
{
    if (m_entries.empty())
        return;
    emit aboutToClear();
    m_entries.clear();
    m_removedSaved += static_cast<std::size_t>(std::count(m_saved.begin(), m_saved.end(), true));
    m_saved.clear();
    ++m_revision;
    emit cleared();
    emit entriesChanged();
}

void Report::markSaved()
{
    std::fill(m_saved.begin(), m_saved.end(), true);
    m_removedSaved = 0;
    m_savedHead = m_head;
}

Report::Unsaved Report::unsaved() const
{
    Unsaved out;
    out.added = static_cast<std::size_t>(std::count(m_saved.begin(), m_saved.end(), false));
    out.removed = m_removedSaved;
    // Before the first save the head is part of the entries' unsaved report.
    if (m_savedHead) {
        if (m_head.project != m_savedHead->project)
            out.head << QStringLiteral("件名");
        if (m_head.designer != m_savedHead->designer)
            out.head << QStringLiteral("作成者");
        if (m_head.date != m_savedHead->date)
            out.head << QStringLiteral("日付");
    }
    return out;
}

bool Report::hasUnsavedChanges() const
{
    if (m_entries.empty())
        return false;
    const Unsaved changes = unsaved();
    return changes.added > 0 || changes.removed > 0 || !changes.head.isEmpty();
}

QStringList Report::describeUnsaved() const
{
    if (!hasUnsavedChanges())
        return {};
    const Unsaved changes = unsaved();
    QStringList lines;
    if (changes.added > 0)
        lines << QStringLiteral("計算書に、印刷も保存もしていない計算が %1 件あります。").arg(changes.added);
    if (changes.removed > 0)
        lines << QStringLiteral("保存した後に計算書から削除した計算が %1 件あります。").arg(changes.removed);
    if (!changes.head.isEmpty())
        lines << QStringLiteral("計算書の%1の変更を保存していません。").arg(changes.head.join(QStringLiteral("・")));
    return lines;
}

} // namespace ohm
