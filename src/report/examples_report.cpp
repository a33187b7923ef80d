// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/examples_report.h"

#include "blocks/pages.h"
#include "blocks/worked_examples.h"
#include "report/qt_text.h"

namespace ohm {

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
        // The source and the remark in short lines, each of which the
        // report's window shows whole.
        for (const std::string& line : sourceLines(example.source))
            sheet.note(line);
        for (const std::string& sentence : remarkSentences(example.remark))
            sheet.note("例題の入力: " + sentence);
        for (const CheckedAnswer& answer : checked.answers)
            sheet.note("例題の答 " + answerLine(answer));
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

} // namespace ohm
