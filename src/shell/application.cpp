// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/application.h"

#include "shell/app_icon.h"
#include "shell/bundled_fonts.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

namespace ohm {

QFont uiFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Droid Sans Fallback")});
    font.setPixelSize(12);
    return font;
}

QFont fieldFont()
{
    // Figures read best, and fit the narrow fields, with the fixed 6-pixel
    // digits of the monospaced gothic face.
    QFont font = uiFont();
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Droid Sans Fallback")});
    return font;
}

void loadQtTranslation(QApplication& app)
{
    // A build that carries its own copy keeps it beside the program; else Qt's own.
    auto* translator = new QTranslator(&app);
    for (const QString& dir : {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (translator->load(QStringLiteral("qtbase_ja.qm"), dir)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

void prepareApplication(QApplication& app, bool userChoseStyle)
{
    QApplication::setApplicationName(QStringLiteral("ohmbrel"));
    QApplication::setApplicationVersion(QStringLiteral(OHMBREL_VERSION));
    // Lets window managers match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(OHMBREL_DESKTOP_ID));
    if (!userChoseStyle)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    loadBundledFonts();
    QApplication::setFont(uiFont());
    QApplication::setFont(fieldFont(), "QLineEdit");
    app.setWindowIcon(appIcon());
    loadQtTranslation(app);
}

} // namespace ohm
