// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The name a save dialog offers for the report, in every format alike (its
// own file, PDF, a print to a file, text, HTML), so that the second report
// of a day does not meet the first one's name:
//
//   the report's file   /工事/第二倉庫.ohmbrel, suffix pdf  -> 第二倉庫.pdf
//   else its 件名        「B棟: 電灯/動力」                   -> B棟 電灯動力.pdf
//   else today's date                                      -> 計算書_20250401.pdf

#include <QDate>
#include <QString>

namespace ohm {

// The most a base name offered holds, in UTF-8 bytes: well inside the 255 a
// file name may hold on Linux and Windows file systems, the suffix and the
// save's temporary name included (a Japanese character takes three).
inline constexpr qsizetype kOfferedNameBytes = 150;

// A text (the 件名) as a file's base name that both Windows and POSIX take:
// control characters and / \ : * ? " < > | dropped, runs of blanks made one
// space, no dot or blank at either end (a leading dot hides a file, Windows
// drops trailing ones), at most kOfferedNameBytes without splitting a
// character, and a name Windows keeps for a device (CON, NUL, COM1, LPT9, in
// any case, with or without a suffix) followed by "_". Empty when nothing is left.
QString safeFileBaseName(const QString& text);

// The report's default name: "計算書_YYYYMMDD" for `day`.
QString datedReportName(const QDate& day);

// The file name (no folder) offered for a save with `suffix` ("pdf"): the
// base name of `reportFile` when the report has one, else the 件名 made safe,
// else datedReportName(today).
QString offeredFileName(const QString& reportFile, const QString& project, const QString& suffix,
                        const QDate& today = QDate::currentDate());

} // namespace ohm
