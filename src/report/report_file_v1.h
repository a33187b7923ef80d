// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Version 1 of the report file: the head, then the items in order, each
// calculation with its block, its time, its inputs and choices by the
// block's file names, and its figures. The README's table describes it.

#include "report/report_file_data.h"

#include <QJsonObject>
#include <QString>

namespace ohm {

// Reads the file's root object (its format and version already known) into
// `data`; false, with `reason` in Japanese, when a key is missing or of the
// wrong type, e.g. "項目 2: time が日時（ISO 8601、時差つき）ではありません".
bool readVersion1(const QJsonObject& root, ReportFileData& data, QString* reason);
// The root object of a version 1 file holding `data`.
QJsonObject writeVersion1(const ReportFileData& data);
// One item of it, as writeVersion1 writes it among the items.
QJsonObject writeVersion1Item(const ReportFileItem& item);

} // namespace ohm
