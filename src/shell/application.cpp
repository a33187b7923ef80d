// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/application.h"

#include "report/font_families.h"
#include "shell/app_icon.h"
#include "shell/bundled_fonts.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QScreen>
#include <QSettings>
#include <QStyleFactory>
#include <QTranslator>

namespace ohm {

QFont uiFont()
{
    QFont font;
    font.setFamilies(textFamilies());
    font.setPixelSize(12);
    return font;
}

QFont fieldFont()
{
    // Figures read best, and fit the narrow fields, with the fixed 6-pixel
    // digits of the monospaced gothic face.
    QFont font = uiFont();
    font.setFamilies(figureFamilies());
    return font;
}

QFont figureFont(qreal devicePixelRatio)
{
    QFont font = fieldFont();
    // At 12 device pixels the smoothed full stop is two grey pixels a little
    // below the digits' foot, which reads as a comma ("6.5" as "6, 5"); drawn
    // without smoothing it is a square dot on the line. Larger sizes have
    // pixels enough for a round one. The advances are the same either way.
    if (devicePixelRatio < 1.2)
        font.setStyleStrategy(QFont::NoAntialias);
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
    // Qt's file dialog keeps its history in a settings file of its own
    // (~/.config/QtProject.conf), and the print dialog opens that file dialog
    // from its "…" button. Ohmbrel promises to write nothing but what the user
    // saves, so before any window can open a dialog, that file's place becomes
    // one where nothing can be created: a path below /dev/null cannot be a
    // folder, not even for root. It holds for the whole run; the program keeps
    // no settings of its own, so nothing else reads them. (On Windows the
    // dialog writes to the registry instead; the report window takes that key
    // away again.)
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, QStringLiteral("/dev/null/ohmbrel-keeps-no-settings"));
    QApplication::setApplicationName(QStringLiteral("ohmbrel"));
    QApplication::setApplicationVersion(QStringLiteral(OHMBREL_VERSION));
    // Lets window managers match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(OHMBREL_DESKTOP_ID));
    if (!userChoseStyle)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    loadBundledFonts();
    QApplication::setFont(uiFont());
    QApplication::setFont(fieldFont(), "QLineEdit");
    // The calculator's own fields, which show figures.
    const QScreen* screen = QGuiApplication::primaryScreen();
    QApplication::setFont(figureFont(screen ? screen->devicePixelRatio() : 1.0), "ohm::FieldEdit");
    app.setWindowIcon(appIcon());
    loadQtTranslation(app);
}

} // namespace ohm
