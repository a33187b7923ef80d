// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace ohm {

Report::Report(QObject* parent)
    : QObject(parent)
{
    m_head.date = QLocale(QLocale::Japanese).toString(QDate::currentDate(), QStringLiteral("yyyy年M月d日"));
}

void Report::setHead(const ReportHead& head)
{
    if (head.project == m_head.project && head.designer == m_head.designer && head.date == m_head.date)
        return;
    m_head = head;
    ++m_revision;
}

bool Report::add(ReportEntry entry)
{
    const auto previous = std::find_if(m_entries.rbegin(), m_entries.rend(),
                                       [&](const ReportEntry& e) { return e.block == entry.block; });
    if (previous != m_entries.rend() && previous->rows() == entry.rows())
        return false;
    m_entries.push_back(std::move(entry));
    m_saved.push_back(false);
    ++m_revision;
    emit entriesChanged();
    return true;
}

void Report::remove(std::size_t index)
{
    if (index >= m_entries.size())
        return;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_saved[index])
        ++m_removedSaved;
    m_saved.erase(m_saved.begin() + static_cast<std::ptrdiff_t>(index));
    ++m_revision;
    emit entriesChanged();
}

void Report::clear()
{
    if (m_entries.empty())
        return;
    m_entries.clear();
    m_removedSaved += static_cast<std::size_t>(std::count(m_saved.begin(), m_saved.end(), true));
    m_saved.clear();
    ++m_revision;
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

QString ReportEntry::title() const
{
    const std::vector<ReportRow> rows = this->rows();
    if (!rows.empty() && rows.front().kind == ReportRow::Kind::Heading && !rows.front().caption.isEmpty())
        return page + QStringLiteral(" — ") + rows.front().caption;
    return page;
}

} // namespace ohm
