// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The worked examples (例題, blocks/worked_examples.h) as a report: one
// calculation for each example, its block's sheet as a press computes it,
// and under it the source, what was read into the inputs and each published
// answer beside the computed figure with its verdict (一致, 不一致, 表の版による差).

#include "blocks/stored_figures.h"
#include "report/report.h"

#include <vector>

namespace ohm {

struct ExamplesReport {
    ReportHead head;                  // 件名 「例題」, today's date
    std::vector<ReportEntry> entries; // in the order of workedExamples()
    int disagreeing = 0;              // examples with an answer that disagrees
};
ExamplesReport examplesReport();

// A calculation of a report file computed again: when the file held the
// notes of a worked example of this block and these inputs (its source's
// first line among the figures it stored), the sheet gets those notes again,
// the answers judged anew, so that an examples report saved and opened again
// reads as it was saved while the calculators agree with it.
void addExampleNotes(const std::vector<StoredFigure>& stored, const Block& block, const PressedInputs& inputs,
                     Sheet& sheet);

} // namespace ohm
