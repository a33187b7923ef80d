// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/offered_name.h"

#include "report/report.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace ohm {
namespace {

// Names Windows gives its devices in every folder, whatever follows a dot.
bool reservedOnWindows(const QString& name)
{
    static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString stem = name.section(u'.', 0, 0).trimmed();
    return reserved.match(stem).hasMatch();
}

bool trimmedAway(QChar c)
{
    return c == u'.' || c.isSpace();
}

QString withoutEndDots(QString name)
{
    while (!name.isEmpty() && trimmedAway(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && trimmedAway(name.back()))
        name.chop(1);
    return name;
}

// At most `bytes` of UTF-8, cut between characters (a pair stays whole).
QString cutToBytes(const QString& text, qsizetype bytes)
{
    QString out;
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString piece = text.mid(i, units);
        const qsizetype size = piece.toUtf8().size();
        if (used + size > bytes)
            break;
        out += piece;
        used += size;
        i += units - 1;
    }
    return out;
}

} // namespace

QString safeFileBaseName(const QString& text)
{
    QString name;
    for (const QChar c : withoutControls(text))
        if (!QStringLiteral("/\\:*?\"<>|").contains(c))
            name += c;
    name = name.simplified();
    // Cut, then trimmed again: the cut may end on a blank or a dot.
    name = withoutEndDots(cutToBytes(withoutEndDots(name), kOfferedNameBytes));
    if (reservedOnWindows(name)) {
        // "CON" and "con.txt" alike: the mark goes right after the device's name.
        qsizetype end = 0;
        while (end < name.size() && name[end] != u'.' && !name[end].isSpace())
            ++end;
        name.insert(end, u'_');
    }
    return name;
}

QString datedReportName(const QDate& day)
{
    return QStringLiteral("計算書_") + day.toString(QStringLiteral("yyyyMMdd"));
}

QString offeredFileName(const QString& reportFile, const QString& project, const QString& suffix, const QDate& today)
{
    QString base = reportFile.isEmpty() ? QString() : QFileInfo(reportFile).completeBaseName();
    if (base.isEmpty())
        base = safeFileBaseName(project);
    if (base.isEmpty())
        base = datedReportName(today);
    return base + u'.' + suffix;
}

} // namespace ohm
