// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/print_loader.h"

#include "print/printing.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QPluginLoader>

namespace ohm {

namespace {

#ifdef Q_OS_WIN
constexpr QLatin1String kModuleSuffix(".dll");
#else
constexpr QLatin1String kModuleSuffix(".so");
#endif

// An interface identifier's name and version: what comes before and after its last slash.
std::pair<QString, QString> splitIid(const QString& iid)
{
    const qsizetype slash = iid.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {iid, QString()};
    return {iid.left(slash), iid.mid(slash + 1)};
}

} // namespace

QStringList printModuleFiles()
{
    // The build tree keeps the installed layout: src/ and tests/ beside lib/.
    // On Windows both are the program's folder.
    const QDir here(QCoreApplication::applicationDirPath());
    QStringList files;
    for (const QString& folder : {here.path(), here.filePath(QStringLiteral(OHMBREL_PRINT_MODULE_DIR))}) {
        const QString file = QDir::cleanPath(QDir(folder).filePath(QStringLiteral("ohmbrel-print")));
        if (!files.contains(file))
            files << file;
    }
    return files;
}

Printing* loadPrintModule(const QStringList& files, QString* reason)
{
    const auto [wantedName, wantedVersion] = splitIid(QString::fromLatin1(qobject_interface_iid<Printing*>()));
    QStringList refusals;
    for (const QString& file : files) {
        QPluginLoader loader(file);
        if (loader.fileName().isEmpty()) {
            // Named as the file would be, with the platform's suffix.
            refusals << QStringLiteral("%1 がありません。").arg(QDir::toNativeSeparators(file + kModuleSuffix));
            continue;
        }
        const QString path = QDir::toNativeSeparators(loader.fileName());
        // The metadata is read from the file without loading it, so that a
        // module of another version runs none of its code.
        const QJsonObject metaData = loader.metaData();
        if (metaData.isEmpty()) {
            QString why = loader.errorString();
            if (!why.contains(loader.fileName()) && !why.contains(path))
                why = QStringLiteral("%1: %2").arg(path, why);
            refusals << why;
            continue;
        }
        const QString iid = metaData.value(QStringLiteral("IID")).toString();
        const auto [name, version] = splitIid(iid);
        if (name != wantedName) {
            refusals << QStringLiteral("%1 は印刷の部品ではありません（%2）。").arg(path, iid);
            continue;
        }
        if (version != wantedVersion) {
            refusals
                << QStringLiteral("印刷の部品 %1 は版が違います（%2 / 必要: %3）。").arg(path, version, wantedVersion);
            continue;
        }
        // Loaded for the rest of the session: the loader's end does not unload it.
        if (auto* printing = qobject_cast<Printing*>(loader.instance()))
            return printing;
        refusals << (loader.isLoaded() ? QStringLiteral("%1 は印刷の部品として使えません。").arg(path)
                                       : QStringLiteral("%1: %2").arg(path, loader.errorString()));
    }
    *reason = refusals.join(QLatin1Char('\n'));
    return nullptr;
}

namespace {

// The module, loaded on first use for the rest of the session.
Printing* printModule(PrintResult* result)
{
    static Printing* printing = nullptr;
    if (!printing)
        printing = loadPrintModule(printModuleFiles(), &result->reason);
    return printing;
}

} // namespace

PrintOutcome printThroughDialog(const PrintRequest& request, const PrintDocument& document, PrintResult* result)
{
    Printing* printing = printModule(result);
    return printing ? printing->print(request, document, result) : PrintOutcome::NoModule;
}

PrintOutcome previewThroughDialog(const PrintRequest& request, const PrintDocument& document, PrintResult* result)
{
    Printing* printing = printModule(result);
    return printing ? printing->preview(request, document, result) : PrintOutcome::NoModule;
}

} // namespace ohm
