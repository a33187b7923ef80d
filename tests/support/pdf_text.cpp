// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pdf_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ohm::test {

QStringList pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30'000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    for (QString& page : pages)
        page.remove(blanks);
    return pages;
}

QString pdfText(const QString& pdf)
{
    return pdfPages(pdf).join(QString());
}

} // namespace ohm::test
