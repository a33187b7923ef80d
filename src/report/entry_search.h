// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding items of the report by any text they show: the name, a heading's
// text, the page and block, each row's caption, formula, figures and notes,
// as the window lays the item out (entry_layout.h). Case and the width of
// letters and digits are ignored, so "ｍ²" finds "m²" and "cv" finds "CV".
//
//   rowMatches(report, 3, u"事務室")  -> the rows of item 3 (from 0, its title) that hold it
//   matchingItems(report, u"事務室")  -> the items that hold it anywhere, in order

#include <QString>

#include <cstddef>
#include <vector>

namespace ohm {

class Report;

// The text as the search compares it: folded to one width and case.
QString searchKey(const QString& text);

// The rows of the item (its layout for a table, from 0, the title) whose
// texts hold `needle`; none for an empty needle. The item's name and page
// count as its title's. The block's own name, which no row shows, is not searched.
std::vector<int> rowMatches(const Report& report, std::size_t index, const QString& needle);
// The items with a row that holds `needle`.
std::vector<std::size_t> matchingItems(const Report& report, const QString& needle);

} // namespace ohm
