// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the print module: a file that is not this program's print module
// (of another version of the print interface, of another interface, no plugin
// at all, or missing) is refused, says why, and is never loaded into the
// process, so none of its code runs; the search goes on to the next place,
// where the program's own module loads.
#include "print/print_loader.h"
#include "print/printing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace ohm;

namespace {

// A file beside the test, by its name without the platform's suffix.
QString besideTest(const char* name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

QString withSuffix(const QString& file)
{
#ifdef Q_OS_WIN
    return file + QStringLiteral(".dll");
#else
    return file + QStringLiteral(".so");
#endif
}

// Whether a library of this file name is loaded into this process.
bool loaded(const QString& file)
{
    const QString name = QFileInfo(file).fileName();
#ifdef Q_OS_WIN
    return GetModuleHandleW(reinterpret_cast<LPCWSTR>(name.utf16())) != nullptr;
#else
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains(("/" + name + "\n").toUtf8());
#endif
}

// This program's version of the print interface.
QString wantedVersion()
{
    return QString::fromLatin1(OHMBREL_PRINTING_IID).section(QLatin1Char('/'), -1);
}

} // namespace

class PrintLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void refusesWhatIsNotItsModule_data();
    void refusesWhatIsNotItsModule();
    void loadsItsModuleAfterARefusedOne();
};

void PrintLoaderTest::refusesWhatIsNotItsModule_data()
{
    QTest::addColumn<QString>("file");   // as given to the loader
    QTest::addColumn<QString>("reason"); // the reason, with %1 for the file's native path
    QTest::newRow("a module of another version")
        << besideTest("old_print_module")
        << QStringLiteral("印刷の部品 %1 は版が違います（0 / 必要: %2）。").arg(QStringLiteral("%1"), wantedVersion());
    QTest::newRow("a plugin of another interface")
        << besideTest("foreign_plugin") << QStringLiteral("%1 は印刷の部品ではありません（org.example.Other/1）。");
    QTest::newRow("no plugin") << QString() << QString();
    QTest::newRow("missing") << besideTest("no_such_module") << QStringLiteral("%1 がありません。");
}

void PrintLoaderTest::refusesWhatIsNotItsModule()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QTemporaryDir scratch;
    if (file.isEmpty()) {
        // A file of the name a module would have that holds no library.
        file = scratch.filePath(QStringLiteral("ohmbrel-print"));
        QFile text(withSuffix(file));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
    }
    // The file the loader finds, or would find.
    const QString found = withSuffix(file);
    QCOMPARE(QFileInfo::exists(found), !file.endsWith(QStringLiteral("no_such_module")));

    QString why;
    QCOMPARE(loadPrintModule({file}, &why), nullptr);
    if (reason.isEmpty()) {
        // The plugin loader's reason, which names the file.
        QVERIFY2(why.contains(QFileInfo(found).fileName()), qPrintable(why));
        QVERIFY2(!why.contains(QStringLiteral("版")), qPrintable(why));
    } else {
        QCOMPARE(why, reason.arg(QDir::toNativeSeparators(found)));
    }
    QVERIFY(!loaded(found));
}

void PrintLoaderTest::loadsItsModuleAfterARefusedOne()
{
    // Beside the program, then where it is installed relative to the program;
    // the build tree has the installed layout, and the tests are programs in it.
    const QStringList own = printModuleFiles();
    QVERIFY(!own.isEmpty());
    QCOMPARE(own.first(), QDir::cleanPath(besideTest("ohmbrel-print")));
    const QString module = withSuffix(QStringLiteral("ohmbrel-print"));
    QVERIFY(!loaded(module));

    const QString old = besideTest("old_print_module");
    QString why;
    QVERIFY2(loadPrintModule(QStringList{old} << own, &why), qPrintable(why));
    QVERIFY(!loaded(withSuffix(old)));
    QVERIFY(loaded(module));
}

QTEST_GUILESS_MAIN(PrintLoaderTest)
#include "print_loader_test.moc"
