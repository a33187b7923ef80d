// SPDX-License-Identifier: GPL-3.0-or-later
// The report file's reader on any bytes. Properties:
//   - a file refused says why: the message is not empty;
//   - a file taken, saved again and read back, is the same report: head,
//     items, names, inputs and rows alike, with no figure marked changed (they
//     were written as computed), and saving that gives the same bytes again;
//   - no text from the file becomes markup in the copy's HTML: the HTML has as
//     many '<' as the HTML of the same report with every '<' of its texts
//     taken out.
#include "fuzz_check.h"

#include "report/report.h"
#include "report/report_document.h"
#include "report/report_file.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace ohm;
using namespace ohm::fuzz;

std::string utf8(const QString& s)
{
    return s.toStdString();
}

void sameReport(const Report& a, const Report& b)
{
    OHM_FUZZ_CHECK(a.head().project == b.head().project && a.head().designer == b.head().designer
                       && a.head().date == b.head().date,
                   quoted(utf8(a.head().project)) + " / " + quoted(utf8(b.head().project)));
    OHM_FUZZ_CHECK(a.entries().size() == b.entries().size(), std::to_string(a.entries().size()));
    for (std::size_t i = 0; i < a.entries().size(); ++i) {
        const ReportEntry& x = a.entries()[i];
        const ReportEntry& y = b.entries()[i];
        const std::string item = "item " + std::to_string(i + 1) + " " + quoted(utf8(x.name));
        OHM_FUZZ_CHECK(x.kind == y.kind && x.name == y.name && x.block == y.block && x.time == y.time, item);
        OHM_FUZZ_CHECK(x.inputs == y.inputs, item);
        OHM_FUZZ_CHECK(x.rows(Figures::Rounded) == y.rows(Figures::Rounded), item);
        OHM_FUZZ_CHECK(x.rows(Figures::Exact) == y.rows(Figures::Exact), item);
        OHM_FUZZ_CHECK(y.changedFigures.isEmpty(), item + " " + quoted(utf8(y.changedFigures.join(u'|'))));
    }
}

QString withoutAngles(QString s)
{
    return s.replace(u'<', u'_');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString message;
    std::optional<ReportFileContents> contents = parseReportFile(bytes, QStringLiteral("fuzz.ohmbrel"), &message);
    if (!contents) {
        OHM_FUZZ_CHECK(!message.isEmpty(), "refused without a message");
        return 0;
    }

    // The HTML's markup is the writer's alone.
    ReportFileContents plain = *contents;
    plain.head = {withoutAngles(plain.head.project), withoutAngles(plain.head.designer),
                  withoutAngles(plain.head.date)};
    for (ReportEntry& entry : plain.items) {
        entry.name = withoutAngles(entry.name);
        for (QString& line : entry.changedFigures)
            line = withoutAngles(line);
    }
    Report report;
    report.load(contents->head, contents->items);
    Report twin;
    twin.load(plain.head, plain.items);
    const QString html = reportHtml(report);
    OHM_FUZZ_CHECK(html.count(u'<') == reportHtml(twin).count(u'<'), quoted(utf8(html), 2000));

    const QByteArray saved = reportFileBytes(report);
    std::optional<ReportFileContents> again = parseReportFile(saved, QStringLiteral("again.ohmbrel"), &message);
    OHM_FUZZ_CHECK(again.has_value(), utf8(message));
    Report reopened;
    reopened.load(std::move(again->head), std::move(again->items));
    sameReport(report, reopened);
    OHM_FUZZ_CHECK(reportFileBytes(reopened) == saved, "saved twice, the bytes differ");
    return 0;
}
