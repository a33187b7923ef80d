// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an item of the report warns of, read from what the entry records:
// its figures differ from its file's (changedFigures), a figure is over its
// limit or a verdict says 超過, an input was read only in part ("5,200" read
// as 5), an input is off its table (「（設計値ではありません）」), or a figure
// falls short of what it has to reach (平均照度 below 設計照度). The sheet's
// notes carry the last four (NoteMark, blocks/sheet.h), so no wording is
// read. The window's 次の注意箇所 (F8) goes from one such entry to the next;
// a summary of the report can ask the same. Three of them are verdicts on
// the figures, which the entry's title says after a dash: 超過, 表外, 不足.
//
//   entryMarks(entry).any()                 -> whether to stop there
//   entryMarks(entry).names()               -> {"保存時と値が違います", "超過"}
//   entryMarks(entry).verdict()             -> "超過・表外"; empty when no check failed
//   nextMarked(report, 3, +1)               -> the first marked item after item 3, wrapping

#include <QColor>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace ohm {

class Report;
struct ReportEntry;

struct EntryMarks {
    bool changedFigures = false; // computed again from its inputs, it gave other figures than its file held
    bool overLimit = false;      // a figure over its limit, a verdict of 超過
    bool partRead = false;       // an input's text not wholly the number it was read as
    bool noDesignValue = false;  // an input off its table: the figures under it are no design values
    bool shortfall = false;      // a figure short of what it has to reach, a verdict of 不足

    bool any() const { return changedFigures || overLimit || partRead || noDesignValue || shortfall; }
    // Each mark in a few words, in the order above.
    QStringList names() const;
    // The failed checks, each in the word the title gives it: 超過 (over a
    // limit), 表外 (an input off its table), 不足 (short), in that order.
    QStringList verdicts() const;
    // The same joined as the title says them: "超過・表外"; empty for none.
    QString verdict() const;
    bool operator==(const EntryMarks&) const = default;
};

// A heading carries none.
EntryMarks entryMarks(const ReportEntry& entry);

// The ink of a title that says a verdict, in the window and on paper: a red
// dark enough to read on white and on the pale amber of a marked row. The
// words say the verdict too; the colour only makes it seen.
inline QColor verdictInk()
{
    return QColor(0xc0, 0x10, 0x10);
}

// The next item after `from` (step +1) or before it (step -1) that carries a
// mark, going round past either end and back to `from` itself; none when no
// item does. With no `from`, the first (step +1) or the last (step -1).
std::optional<std::size_t> nextMarked(const Report& report, std::optional<std::size_t> from, int step);

// The row of the item's layout for a table (entry_layout.h, from 0: its
// title) that says its first mark: a note of its sheet, or the line
// 「保存時と値が違います」; 0 when it carries none.
int markedRow(const Report& report, std::size_t index);

// How many calculations hold figures that differ from their file's.
int changedFiguresCount(const Report& report);

} // namespace ohm
