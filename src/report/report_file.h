// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report as a file of its own (.ohmbrel): UTF-8 JSON holding the head,
// the headings and the entries in order, each entry with what its press read
// (the input fields' texts and the radio choices) and the figures it showed.
// Opening computes every entry again from its inputs; the file's figures are
// only compared with what that gives, never shown. The README describes the
// keys for other programs.

#include "report/report.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace ohm {

inline constexpr const char* kReportFormat = "ohmbrel-report";
inline constexpr int kReportFormatVersion = 1;
// The largest file opened, and saved: a report of 3,000 entries takes about 4 MiB.
inline constexpr qint64 kReportFileLimit = 16 * 1024 * 1024;
inline constexpr const char* kReportFileSuffix = "ohmbrel";

// The report's file as bytes, and saved through a temporary file that
// replaces `path` only when complete (replacing_file.h); on failure `path`
// is untouched and `reason` says why, in Japanese.
QByteArray reportFileBytes(const Report& report);
bool saveReportFile(const Report& report, const QString& path, QString* reason);

struct ReportFileContents {
    ReportHead head;
    std::vector<ReportEntry> items; // sheets computed again; changedFigures set where they differ
};

// Reads a file's bytes as a report file; none, with `message` set to one
// Japanese message naming `fileName` and what is wrong, when it is not one.
std::optional<ReportFileContents> parseReportFile(const QByteArray& bytes, const QString& fileName, QString* message);
// The same from the file at `path`, which may also be unreadable or too big.
std::optional<ReportFileContents> readReportFile(const QString& path, QString* message);
// Reads the file into `report` (Report::load); on refusal `report` is as it
// was and `message` says why.
bool openReportFile(Report& report, const QString& path, QString* message);

} // namespace ohm
