// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PDF's text as poppler's pdftotext reads it (-raw), without spaces and
// line breaks, so that a test compares the words a page carries and not how
// they were set. Empty when pdftotext is missing or fails.

#include <QString>
#include <QStringList>

namespace ohm::test {

QString pdfText(const QString& pdf);
// The same page by page (the form feeds pdftotext ends a page with).
QStringList pdfPages(const QString& pdf);

} // namespace ohm::test
