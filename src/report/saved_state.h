// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What of a report is unsaved, and since what: the one answer that the report
// window's title, its status line and the close question all ask. It judges
// by content, the head and the items as they were when last kept, never by
// counting edits: an entry added and deleted again, a name typed back, a move
// undone all leave the report as it was kept, so nothing is unsaved.
//
// It keeps two pictures of the report, shared while they are the same:
//   kept  the last print, PDF save or file save (what a close would lose);
//   file  the report's file as last opened or saved (the title's mark), none
//         while the report belongs to no file.
// Opening a file with two entries and pressing once gives
// { added 1, fileModified true, lines "計算書に、印刷も保存もしていない計算が 1 件あります。" };
// deleting that entry again gives { all zero, fileModified false, no lines }.

#include <QSet>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace ohm {

class Report;

class SavedState {
public:
    struct Unsaved {
        // Against the last print, PDF save or file save. A copy is not a save
        // (the clipboard may go with the program).
        std::size_t added = 0;    // calculations never printed or saved
        std::size_t removed = 0;  // printed or saved calculations taken out since
        std::size_t replaced = 0; // printed or saved calculations computed again since
        QStringList head;         // the head fields changed since: 件名, 作成者, 日付
        QStringList arrangement;  // what else changed of the kept items: 名称, 見出し, 順序, 照査の印
        // Against the file as last opened or saved: entries that opened with
        // figures other than the file held (ReportEntry::changedFigures),
        // until the file is saved.
        std::size_t changedFigures = 0;
        // Texts that opening cut or cleaned (SavedState::cleanedOnOpening),
        // until the file is saved: the file still holds them as they were.
        std::size_t cleanedTexts = 0;
        // The report has a file and is not what the file holds: the window's
        // title marks it so.
        bool fileModified = false;
        // A close would lose something: for a report of a file, that it is
        // not what the file holds (printed since or not; emptied too); else
        // any change above. An empty report of no file has nothing to keep.
        bool closeWouldLose = false;

        // One line for each kind of change, as the close question says them,
        // e.g. "計算書に、印刷も保存もしていない計算が 1 件あります。" and,
        // after a save, "計算書の件名・日付の変更を保存していません。"; empty
        // when nothing is unsaved.
        QStringList lines() const;
    };

    // Watches `report`, which belongs to no file and was never printed or
    // saved; it reads nothing of it until asked.
    explicit SavedState(const Report& report);
    ~SavedState();
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

    // The report as it is now was printed or saved as PDF.
    void printed();
    // The report as it is now went into its file: printed too, and the
    // figures of now are the file's, so no entry differs from it any more.
    void fileSaved();
    // The report as it is now came from its file; its entries that carry
    // changedFigures differ from it until the file is saved, and so do the
    // texts reading changed, named in `cleanedTexts` ("件名", "項目 3 の名称").
    void opened(QStringList cleanedTexts = {});
    // The report no longer belongs to a file (a new report): only its prints
    // and saves count for what a close would lose.
    void forgetFile();

    bool hasFile() const { return m_file != nullptr; }
    // Where the file's texts were cut or cleaned as it was opened, until it is
    // saved (or the report belongs to no file): "件名", "項目 3 の見出し".
    const QStringList& cleanedOnOpening() const { return m_cleaned; }
    // Whether the changedFigures of the entry of `serial` still say how it
    // differs from the file; an entry that an undo brings back after a file
    // save holds lines that are no longer true.
    bool figuresDifferFromFile(std::uint64_t serial) const { return m_figuresDiffer.contains(serial); }

    // Worked out once for each revision of the report.
    const Unsaved& unsaved() const;

private:
    struct Picture;
    struct Difference;
    // The report as it is now.
    std::shared_ptr<const Picture> picture() const;
    // How the report differs from `was`; with `whetherOnly`, as far as the
    // first difference.
    static Difference compare(const Picture& was, const Report& report, bool whetherOnly = false);

    const Report& m_report;
    std::shared_ptr<const Picture> m_kept; // never null: at first a report of nothing, no head
    std::shared_ptr<const Picture> m_file; // null while the report belongs to no file
    QSet<std::uint64_t> m_figuresDiffer;   // serials of entries opened with changed figures
    QStringList m_cleaned;                 // texts changed as the file was read
    mutable std::optional<Unsaved> m_answer;
    mutable std::uint64_t m_answeredAt = 0; // the report's revision m_answer is for
};

} // namespace ohm
