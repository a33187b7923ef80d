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
    m_head = head;
    m_unsaved = true;
}

bool Report::add(ReportEntry entry)
{
    const auto previous = std::find_if(m_entries.rbegin(), m_entries.rend(),
                                       [&](const ReportEntry& e) { return e.block == entry.block; });
    if (previous != m_entries.rend() && previous->rows(Figures::Exact) == entry.rows(Figures::Exact))
        return false;
    m_entries.push_back(std::move(entry));
    m_unsaved = true;
    emit entriesChanged();
    return true;
}

void Report::remove(std::size_t index)
{
    if (index >= m_entries.size())
        return;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    m_unsaved = true;
    emit entriesChanged();
}

void Report::clear()
{
    if (m_entries.empty())
        return;
    m_entries.clear();
    m_unsaved = true;
    emit entriesChanged();
}

QString ReportEntry::title() const
{
    const std::vector<ReportRow> rows = this->rows();
    const QString mark = sheet.holdsNoDesignValue() ? QStringLiteral("（設計値ではありません）") : QString();
    if (!rows.empty() && rows.front().kind == ReportRow::Kind::Heading && !rows.front().caption.isEmpty())
        return page + QStringLiteral(" — ") + rows.front().caption + mark;
    return page + mark;
}

} // namespace ohm
