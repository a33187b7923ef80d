// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculation report (計算書) of a session: a head the user fills in and
// one entry for each press of a block's button, holding the block's sheet as
// that press computed it. It knows no widgets; the report window shows it and
// the report document prints it.

#include "blocks/block.h"
#include "blocks/sheet.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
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
    // What the press read: the input fields' texts as typed and the radio
    // choices, from which the sheet can be computed again.
    PressedInputs inputs = {};
    QString name = {}; // the entry's 名称, empty at first

    // The sheet's rows in either figure mode, read once, when the report
    // takes the entry (Report::add): every view and every output of the
    // report draws these.
    const std::vector<SheetRow>& rows(Figures figures = Figures::Rounded) const
    {
        return figures == Figures::Exact ? exactRows : roundedRows;
    }
    // "照度計算 — 部屋指数": the page and the sheet's first heading, and
    // "（設計値ではありません）" after it when an input is off its table.
    const QString& title() const { return titleText; }

    // Filled by Report::add (and replace); an entry a report holds changes only by a replace.
    std::uint64_t serial = 0; // the report's count of entries taken, this one included
    std::vector<SheetRow> roundedRows = {};
    std::vector<SheetRow> exactRows = {};
    QString titleText = {};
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
    // Puts a new press of the same block in the place of the entry at
    // `index`: the entry keeps its name, serial and place, and takes the
    // time, sheet, inputs and rows of `entry`. False, and no change, when
    // that entry is not one of the same block's.
    bool replace(std::size_t index, ReportEntry entry);

    // Whether the report writes its results rounded (as a 計算書 is written)
    // or as the fields showed them: the window, the PDF and the copy alike.
    Figures figures() const { return m_figures; }
    void setFigures(Figures figures);
    void remove(std::size_t index);
    void clear();
    // The entry of a serial number (ReportEntry::serial), or none.
    std::optional<std::size_t> indexOfSerial(std::uint64_t serial) const;

    // What a close would lose: the changes since the report was last printed
    // or saved as PDF. A copy is not a save (the clipboard may go with the
    // program), and an empty report has nothing to keep.
    struct Unsaved {
        std::size_t added = 0;   // entries never printed or saved
        std::size_t removed = 0; // printed or saved entries taken out since
        QStringList head;        // the head fields changed since: 件名, 作成者, 日付
    };
    Unsaved unsaved() const;
    bool hasUnsavedChanges() const;
    // One line for each kind of change, as the close prompt says them, e.g.
    // "計算書に、印刷も保存もしていない計算が 1 件あります。" and, after a save,
    // "計算書の件名・日付の変更を保存していません。"; empty when nothing is unsaved.
    QStringList describeUnsaved() const;
    // The report as it is now was printed or saved.
    void markSaved();
    // Counts every change of the report (entries or head), saved or not: a
    // view can tell whether the report is still the one it last saw.
    std::uint64_t revision() const { return m_revision; }

signals:
    // Each change of the entries says what it was, so that a view redraws
    // only what changed, and then entriesChanged follows.
    void entryAppended();
    // The entry at the index is another now (replace); its rows may be more or fewer.
    void entryChanged(std::size_t index);
    void entryAboutToBeRemoved(std::size_t index);
    void entryRemoved(std::size_t index);
    void aboutToClear();
    void cleared();
    void figuresChanged();
    void entriesChanged();

private:
    ReportHead m_head;
    std::vector<ReportEntry> m_entries;
    std::vector<bool> m_saved;             // beside each entry: in the last print or save
    std::size_t m_removedSaved = 0;        // saved entries removed since
    std::optional<ReportHead> m_savedHead; // as last printed or saved; none before
    std::uint64_t m_revision = 0;
    std::uint64_t m_taken = 0; // entries ever appended: the next one's serial less one
    Figures m_figures = Figures::Rounded;
};

} // namespace ohm
