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
    m_head = {headFieldText(head.project), headFieldText(head.designer), headFieldText(head.date)};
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
