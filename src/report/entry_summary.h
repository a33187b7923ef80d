// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's 判定一覧: one line for each item, which the pages (and the
// print) set on page 1 under the head, and the text and HTML copies write
// before the entries, so that whoever checks the report sees at a glance
// what each calculation decided, whether it passed, and what is left to check.
// Like the entry layout (entry_layout.h) it composes every text here; the
// outputs only give the rows their look.
//
//   番号  名称        計算              判定値                                判定  照査
//   1.    1階                                                                              Heading
//   1.1   1F 幹線     電圧降下 1φ3W    電圧降下 e = 2.22 V、電圧降下率 = 2.22 %  ○    照査済 照査 花子 2027年1月1日
//   1.2   2F 幹線     電圧降下 1φ3W    電圧降下 e = 8.9 V、電圧降下率 = 8.9 %    ×
//   1.3   会議室      照度計算          平均照度E = 320 lx                      —
//   照査済み 1 / 3 件（残り 2 件）

#include "report/entry_marks.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <vector>

namespace ohm {

class Report;
struct ReportEntry;

// Whether the marks say the calculation failed its check: any mark but the
// two that say nothing of the figures' verdict (the file held other figures;
// an input was read in part). A mark entry_marks.h gains later counts as a
// failure until it is named here.
bool failsCheck(const EntryMarks& marks);

enum class Verdict {
    Passed, // ○: the block judges its figures and none was found wanting
    Failed, // ×: over a limit, off a table (failsCheck)
    None,   // —: the block makes no check, or the press computed nothing to check
};
Verdict entryVerdict(const ReportEntry& entry);
// "○", "×", "—".
QString verdictSign(Verdict verdict);

class SummaryRow {
public:
    enum class Kind { Heading, Calculation };
    enum Column { Number, Name, Computed, Figure, Judged, Review, ColumnCount };

    Kind kind() const { return m_kind; }
    // A copy's line: a heading's numbered text ("2. 1階"), a calculation's
    // cells apart by " | " (a copy holds no tabs), up to its last filled one.
    QString text() const;
    // Calculation: the text of a column; empty for a heading. The figures
    // are one cell, "、" between them.
    QString cell(Column column) const;
    // The figures apart, for a page that sets each on a line of its own.
    QStringList figures() const;
    Verdict verdict() const;
    std::size_t index() const { return m_index; }

private:
    friend std::vector<SummaryRow> summaryRows(const Report& report);
    SummaryRow(Kind kind, const Report& report, std::size_t index)
        : m_kind(kind)
        , m_report(&report)
        , m_index(index)
    {
    }
    Kind m_kind;
    const Report* m_report;
    std::size_t m_index; // the item's
};

// A row for each item of the report, in order; none for a report without a
// calculation, which has nothing to judge and shows no summary.
std::vector<SummaryRow> summaryRows(const Report& report);

// "判定一覧".
QString summaryTitle();
// The columns' heads: 番号, 名称, 計算, 判定値, 判定, 照査.
QStringList summaryColumns();
// What stands between two cells of a copy's line.
inline constexpr QStringView kSummarySeparator = u" | ";
// What is left to check: 「照査済み 3 / 5 件（残り 2 件）」, or 「すべて照査済み」
// once every calculation carries a review mark.
QString reviewCountLine(const Report& report);

} // namespace ohm
