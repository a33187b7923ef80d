// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculation report (計算書) of a session: a head the user fills in and
// one entry for each press of a block's button, holding the block's sheet as
// that press computed it. It knows no widgets; the report window shows it and
// the report document prints it.

#include "blocks/sheet.h"
#include "report/report_rows.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <vector>

namespace ohm {

struct ReportHead {
    QString project;  // 件名
    QString designer; // 作成者
    QString date;     // 日付: today's at start, as the user may change it
};

// The most a head field holds, counted as its field counts (in UTF-16 units),
// so that a big paste cannot fill pages with heading and push the entries out.
inline constexpr int kHeadFieldLength = 200;

// Text without control characters: tabs and line breaks become spaces, the
// other control characters (C0, DEL, C1) and any half of a surrogate pair are
// dropped. "件名\t第2版\x1b[0m" gives "件名 第2版[0m".
QString withoutControls(const QString& text);
// A head field's text as the report keeps it: withoutControls, then at most
// kHeadFieldLength units, never half a pair.
QString headFieldText(const QString& text);

struct ReportEntry {
    QDateTime time;
    QString block; // the block's own name, to find its previous entry
    QString page;  // the caption of the page it sits on
    Sheet sheet;   // as the press computed it

    std::vector<ReportRow> rows(Figures figures = Figures::Rounded) const { return reportRows(sheet, figures); }
    // "照度計算 — 部屋指数": the page and the sheet's first heading, and
    // "（設計値ではありません）" after it when an input is off its table.
    QString title() const;
};

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);

    const ReportHead& head() const { return m_head; }
    // Keeps each field as headFieldText gives it, so every output of the
    // report (pages, PDF title, copy) gets the same clean text.
    void setHead(const ReportHead& head);
    const std::vector<ReportEntry>& entries() const { return m_entries; }

    // Appends the entry unless it holds the same rows as the block's latest
    // entry (the same press again). True when it was appended.
    bool add(ReportEntry entry);

    // Whether the report writes its results rounded (as a 計算書 is written)
    // or as the fields showed them: the window, the PDF and the copy alike.
    Figures figures() const { return m_figures; }
    void setFigures(Figures figures) { m_figures = figures; }
    void remove(std::size_t index);
    void clear();

    // Entries changed since the report was last printed, saved or copied.
    bool hasUnsavedEntries() const { return m_unsaved && !m_entries.empty(); }
    void markSaved() { m_unsaved = false; }

signals:
    void entriesChanged();

private:
    ReportHead m_head;
    std::vector<ReportEntry> m_entries;
    bool m_unsaved = false;
    Figures m_figures = Figures::Rounded;
};

} // namespace ohm
