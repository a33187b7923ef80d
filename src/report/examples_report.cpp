// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/examples_report.h"

#include "blocks/pages.h"
#include "blocks/worked_examples.h"
#include "report/qt_text.h"

#include <algorithm>

namespace ohm {
namespace {

// Under the example's sheet: the source and the remark in short lines, each
// of which the report's window shows whole, then each answer judged.
void appendNotes(const WorkedExample& example, const CheckedExample& checked, Sheet& sheet)
{
    for (const std::string& line : sourceLines(example.source))
        sheet.note(line);
    for (const std::string& sentence : remarkSentences(example.remark))
        sheet.note("例題の入力: " + sentence);
    for (const CheckedAnswer& answer : checked.answers)
        sheet.note("例題の答 " + answerLine(answer));
}

} // namespace

ExamplesReport examplesReport()
{
    ExamplesReport report{.head = Report().head(), .entries = {}};
    report.head.project = QStringLiteral("例題（出典のある計算例）");
    for (const WorkedExample& example : workedExamples()) {
        CheckedExample checked = checkExample(example);
        if (!checked.agrees())
            ++report.disagreeing;
        if (!checked.block) // an example that does not fit its block shows in --examples and its test
            continue;
        Sheet sheet = std::move(checked.sheet);
        appendNotes(example, checked, sheet);
        report.entries.push_back(ReportEntry{.kind = ReportEntry::Kind::Calculation,
                                             .name = qstr(example.caption),
                                             .time = QDateTime::currentDateTime(),
                                             .block = qstr(checked.block->name),
                                             .page = qstr(pageOf(*checked.block).caption),
                                             .sheet = std::move(sheet),
                                             .inputs = std::move(checked.inputs)});
    }
    return report;
}

void addExampleNotes(const std::vector<StoredFigure>& stored, const Block& block, const PressedInputs& inputs,
                     Sheet& sheet)
{
    for (const WorkedExample& example : workedExamples()) {
        if (example.block != block.name)
            continue;
        const std::string first = sourceLines(example.source).front();
        if (std::none_of(stored.begin(), stored.end(), [&first](const StoredFigure& f) { return f.caption == first; }))
            continue;
        const CheckedExample checked = checkExample(example);
        if (checked.block == &block && checked.inputs == inputs) {
            appendNotes(example, checked, sheet);
            return;
        }
    }
}

} // namespace ohm
