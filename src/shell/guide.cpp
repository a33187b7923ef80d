// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/guide.h"

#include "shell/dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace ohm {

QString guidePath(const QString& programDir)
{
    return QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(OHMBREL_GUIDE_DIR "/" OHMBREL_GUIDE)));
}

void openGuide(const QString& path, QWidget* parent)
{
    QString problem;
    if (!QFileInfo(path).isFile())
        problem = QStringLiteral("使い方のファイルが見つかりません。\n\n探した場所: %1");
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        problem = QStringLiteral(
            "使い方を開くブラウザが見つかりません。\nファイルを直接開いてください。\n\nファイル: %1");
    else
        return;
    ask(parent, {.objectName = QStringLiteral("GuideMissing"),
                 .title = parent ? parent->window()->windowTitle() : QStringLiteral("Ohmbrel"),
                 .text = problem.arg(QDir::toNativeSeparators(path))});
}

} // namespace ohm
