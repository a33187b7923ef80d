// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first stage of reading a report file: the bytes as UTF-8 JSON, the
// format's name and its version, then the reader of that version, which
// yields the file as plain data (report_file_data.h). A version 2 is one more
// reader in the table of readReportFileData, beside the first.

#include "report/report_file_data.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace ohm {

inline constexpr const char* kReportFormat = "ohmbrel-report";
inline constexpr int kReportFormatVersion = 1;
// The largest file opened, and saved: a report of 3,000 entries takes about 4 MiB.
inline constexpr qint64 kReportFileLimit = 16 * 1024 * 1024;

// The file's bytes as data; none, with `reason` set to what is wrong in
// Japanese ("JSON として読めません（3 行 14 列、…）", "新しい版 (version 2) の
// 計算書です。…"), when they are no report file this program reads.
std::optional<ReportFileData> readReportFileData(const QByteArray& bytes, QString* reason);
// The file's bytes for the data, in the newest version.
QByteArray reportFileDataBytes(const ReportFileData& data);

} // namespace ohm
