#include "shell/application.h"
#include "shell/calc_window.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstring>

namespace {

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("電気設備設計計算 — electrical installation design calculator"));
    parser.addHelpOption();
    parser.addVersionOption();
}

bool asksForHelpOrVersion(int argc, char* argv[])
{
    // --help-all lists Qt's own options too, which only QApplication knows.
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "-?", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

bool choosesStyle(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-style") == 0 || std::strcmp(argv[i], "--style") == 0
            || std::strncmp(argv[i], "-style=", 7) == 0 || std::strncmp(argv[i], "--style=", 8) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version answer without a display, as on a terminal over ssh.
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("ohmbrel"));
        QCoreApplication::setApplicationVersion(QStringLiteral(OHMBREL_VERSION));
        QCommandLineParser parser;
        describe(parser);
        parser.process(core); // prints and exits
        return 0;
    }

    // QApplication takes Qt's own options (-platform, -style, ...) out of argv first.
    const bool userChoseStyle = choosesStyle(argc, argv);
    QApplication app(argc, argv);
    ohm::prepareApplication(app, userChoseStyle);
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    ohm::CalcWindow window;
    window.show();
    return app.exec();
}
