// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an item of the report warns of, read from what the entry records:
// its figures differ from its file's (changedFigures), a figure is over its
// limit or a verdict says 超過, an input was read only in part ("5,200" read
// as 5), or an input is off its table (「（設計値ではありません）」). The sheet's
// notes carry the last three (NoteMark, blocks/sheet.h), so no wording is
// read. The window's 次の注意箇所 (F8) goes from one such entry to the next;
// a summary of the report can ask the same.
//
//   entryMarks(entry).any()                 -> whether to stop there
//   entryMarks(entry).names()               -> {"保存時と値が違います", "超過"}
//   nextMarked(report, 3, +1)               -> the first marked item after item 3, wrapping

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

    bool any() const { return changedFigures || overLimit || partRead || noDesignValue; }
    // Each mark in a few words, in the order above.
    QStringList names() const;
    bool operator==(const EntryMarks&) const = default;
};

// A heading carries none.
EntryMarks entryMarks(const ReportEntry& entry);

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
