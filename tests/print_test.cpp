// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the report on a real printer queue: a CUPS scheduler of the test's
// own (its own configuration folder, spool and logs in a scratch folder, a
// socket there as its only address, started and stopped by the test, as root
// or not), whose queue hands each job to a backend script of the test's that
// keeps the document it was sent. Ctrl+P, the print dialog with that queue
// chosen, Print: the document the queue received is the report (its pages,
// "n / N" at their feet, the entries' figures), and the report counts as
// printed. A queue that refuses jobs makes the print fail with a message and
// leaves the report unsaved.
//
// What reaches the backend is what Qt sent through CUPS: the queue is raw,
// with no driver or filter of the system's, so a printer's own conversion of
// the document is not part of this test.
#include "support/report_list.h"
#include "support/dialogs.h"
#include "support/window_driver.h"

#include "blocks/block_layout.h"
#include "blocks/pages.h"
#include "shell/report_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace ohm;
using ohm::setNextAnswer;
using ohm::test::answerDialogs;
using ohm::test::checkDialogsAnswered;
using ohm::test::said;
using ohm::test::timesAsked;
using ohm::test::whenShown;
using ohm::test::WindowDriver;

namespace {

constexpr const char* kQueue = "OhmbrelTest";
constexpr const char* kRefusing = "OhmbrelRefusing";

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

QString stripped(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(program), args);
    if (!p.waitForFinished(30'000) || p.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The scheduler and its folders, all below one scratch folder.
class PrivateCups {
public:
    bool start(QString* why);
    void stop();
    QString socket() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    QString jobsFolder() const { return m_dir.filePath(QStringLiteral("jobs")); }
    QString log() const;

private:
    bool write(const QString& name, const QString& text, QFile::Permissions permissions = {});

    // Short, as a socket's path must be.
    QTemporaryDir m_dir{QStringLiteral("/tmp/ohm-cups-XXXXXX")};
    QProcess m_cupsd;
};

bool PrivateCups::write(const QString& name, const QString& text, QFile::Permissions permissions)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return false;
    file.close();
    return !permissions || file.setPermissions(permissions);
}

bool PrivateCups::start(QString* why)
{
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                                         {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    const QString exec = QStringLiteral("/usr/lib/cups/daemon/cups-exec");
    if (cupsd.isEmpty() || !QFileInfo::exists(exec)) {
        *why = QStringLiteral("cupsd or cups-exec is missing: scripts/setup.sh installs cups-daemon");
        return false;
    }
    const QDir d(m_dir.path());
    for (const char* sub : {"conf", "spool", "cache", "state", "log", "tmp", "jobs", "bin/backend", "bin/daemon"})
        d.mkpath(QString::fromUtf8(sub));
    // The scheduler starts every program through cups-exec in its ServerBin.
    QFile::link(exec, d.filePath(QStringLiteral("bin/daemon/cups-exec")));
    write(QStringLiteral("conf/cupsd.conf"), QStringLiteral("Listen %1\n"
                                                            "LogLevel debug\n"
                                                            "Browsing No\n"
                                                            "WebInterface No\n"
                                                            "<Location />\n"
                                                            "  Order allow,deny\n"
                                                            "  Allow all\n"
                                                            "</Location>\n")
                                                 .arg(socket()));
    QString files;
    for (auto [key, folder] : {std::pair{"ServerRoot", "conf"},
                               {"RequestRoot", "spool"},
                               {"CacheDir", "cache"},
                               {"StateDir", "state"},
                               {"ServerBin", "bin"},
                               {"TempDir", "tmp"}})
        files += QStringLiteral("%1 %2\n").arg(QString::fromUtf8(key), d.filePath(QString::fromUtf8(folder)));
    for (const char* log : {"AccessLog", "ErrorLog", "PageLog"})
        files += QStringLiteral("%1 %2\n").arg(QString::fromUtf8(log), d.filePath(QStringLiteral("log/") + log));
    files += QStringLiteral("DataDir /usr/share/cups\n");
    // Root's scheduler runs a backend that only its owner may run as root; an
    // ordinary user's runs everything as that user.
    if (geteuid() != 0)
        files += QStringLiteral("User %1\nGroup %2\n")
                     .arg(run(QStringLiteral("id"), {QStringLiteral("-un")}).trimmed(),
                          run(QStringLiteral("id"), {QStringLiteral("-gn")}).trimmed());
    write(QStringLiteral("conf/cups-files.conf"), files);
    // The backend keeps each job's document as jobs/<id>.pdf, whole once it is there.
    write(QStringLiteral("bin/backend/ohmtest"),
          QStringLiteral("#!/bin/sh\n"
                         "[ $# -eq 0 ] && exit 0\n"
                         "out='%1'/$1\n"
                         "if [ -n \"$6\" ]; then cp \"$6\" \"$out.part\"; else cat >\"$out.part\"; fi || exit 1\n"
                         "mv \"$out.part\" \"$out.pdf\"\n")
              .arg(jobsFolder()),
          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(QStringLiteral("conf/printers.conf"), QStringLiteral("<DefaultPrinter %1>\n"
                                                               "DeviceURI ohmtest:/\n"
                                                               "State Idle\n"
                                                               "Accepting Yes\n"
                                                               "</DefaultPrinter>\n"
                                                               "<Printer %2>\n"
                                                               "DeviceURI ohmtest:/\n"
                                                               "State Idle\n"
                                                               "Accepting No\n"
                                                               "</Printer>\n")
                                                    .arg(QString::fromUtf8(kQueue), QString::fromUtf8(kRefusing)));

    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // The scheduler ends with the test however the test ends (a crash, a
    // fatal message, CTest's timeout), not only through stop().
    m_cupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d.filePath(QStringLiteral("conf/cupsd.conf")),
                          QStringLiteral("-s"), d.filePath(QStringLiteral("conf/cups-files.conf"))});
    if (!m_cupsd.waitForStarted(10'000)) {
        *why = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        return false;
    }
    // Ready once it takes connections on its socket.
    const QByteArray path = QFile::encodeName(socket());
    const bool ready = QTest::qWaitFor(
        [&] {
            if (m_cupsd.state() != QProcess::Running)
                return true;
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(),
                        std::min<std::size_t>(path.size(), sizeof address.sun_path - 1));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            return connected;
        },
        20'000);
    if (!ready || m_cupsd.state() != QProcess::Running) {
        *why = QStringLiteral("cupsd is not taking connections: ") + QString::fromUtf8(m_cupsd.readAll()) + log();
        return false;
    }
    return true;
}

void PrivateCups::stop()
{
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(10'000))
        m_cupsd.kill();
    m_cupsd.waitForFinished(5'000);
}

QString PrivateCups::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("log/ErrorLog")));
    file.open(QIODevice::ReadOnly);
    QString errors;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("E "))
            errors += QString::fromUtf8(line) + QLatin1Char('\n');
    return errors;
}

PrivateCups* g_cups = nullptr;

} // namespace

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { checkDialogsAnswered(); }
    void printsOnAQueue();
    void refusedJobIsNoPrint();

private:
    static ReportWindow* openReport(WindowDriver& ui);
};

void PrintTest::initTestCase()
{
    WindowDriver::prepare();
    QApplication::setQuitOnLastWindowClosed(false);
    answerDialogs();
    QVERIFY2(g_cups, "no scheduler");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext is missing: scripts/setup.sh installs poppler-utils");
}

ReportWindow* PrintTest::openReport(WindowDriver& ui)
{
    return ui.openReport();
}

void PrintTest::printsOnAQueue()
{
    WindowDriver ui;
    // Every block once (with a cable type, so that each press computes
    // something): more than one page.
    ui.openPage(2);
    ui.click(QStringLiteral("Option5"));
    for (int page = 0; page < static_cast<int>(allPages().size()); ++page)
        for (std::size_t block = 0; block < allPages()[static_cast<std::size_t>(page)].blocks.size(); ++block) {
            ui.openPage(page);
            ui.click(QString::fromUtf8(buttonOf(*allPages()[static_cast<std::size_t>(page)].blocks[block])->name));
        }
    ReportWindow* report = openReport(ui);
    QVERIFY(report);

    QString chosen, offeredFile;
    QStringList printers;
    whenShown(QStringLiteral("ReportPrintDialog"), [&](QWidget* dialog) {
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (list) {
            chosen = list->currentText();
            for (int i = 0; i < list->count(); ++i)
                printers << list->itemText(i);
        }
        if (file)
            offeredFile = file->text();
        if (chosen != QString::fromUtf8(kQueue)) {
            QTest::keyClick(dialog, Qt::Key_Escape); // print nowhere else
            return;
        }
        click(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    QTest::keyClick(report, Qt::Key_P, Qt::ControlModifier);
    // The scheduler's default queue is chosen, not the file; the file offered
    // for printing to a file is the one the save offers.
    QVERIFY2(printers.contains(QString::fromUtf8(kRefusing)), qPrintable(printers.join(QLatin1Char(','))));
    QCOMPARE(chosen, QString::fromUtf8(kQueue));
    QCOMPARE(offeredFile, suggestedPdfPath());

    const QDir jobs(g_cups->jobsFolder());
    QTRY_VERIFY2_WITH_TIMEOUT(!jobs.entryList({QStringLiteral("*.pdf")}).isEmpty(), qPrintable(g_cups->log()), 30'000);
    const QStringList received = jobs.entryList({QStringLiteral("*.pdf")});
    QCOMPARE(received.size(), 1);
    const QString job = jobs.filePath(received.first());
    QCOMPARE(report->findChild<QLabel*>(QStringLiteral("ReportStatus"))->text(),
             QStringLiteral("印刷しました: ") + QString::fromUtf8(kQueue));

    // The document is the report: A4 pages, each with its footer, every figure.
    const QString info = run(QStringLiteral("pdfinfo"), {job});
    const QRegularExpressionMatch pagesLine = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n")).match(info);
    QVERIFY2(pagesLine.hasMatch(), qPrintable(info));
    const int pages = pagesLine.captured(1).toInt();
    QVERIFY2(pages >= 2, qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts"))),
             qPrintable(info));
    QString all;
    for (int p = 1; p <= pages; ++p) {
        const QString text = stripped(
            run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(p),
                                              QStringLiteral("-l"), QString::number(p), job, QStringLiteral("-")}));
        QVERIFY2(text.endsWith(QStringLiteral("%1/%2").arg(p).arg(pages)), qPrintable(text.right(80)));
        all += text;
    }
    const test::ReportList list(report);
    QCOMPARE(list.count(), static_cast<int>(allBlocks().size()));
    for (int i = 0; i < list.count(); ++i)
        for (int row = 0; row < list.entry(i).childCount(); ++row) {
            const QString value = stripped(list.entry(i).child(row).text(3));
            QVERIFY2(all.contains(value),
                     qPrintable(QStringLiteral("entry %1 row %2: %3").arg(i + 1).arg(row + 1).arg(value)));
        }

    // Printed: closing asks nothing.
    ui.window().close();
    QVERIFY(!ui.window().isVisible());
}

void PrintTest::refusedJobIsNoPrint()
{
    WindowDriver ui;
    ui.click(QString::fromUtf8(buttonOf(*allPages()[0].blocks[0])->name));
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    const int before = QDir(g_cups->jobsFolder()).entryList({QStringLiteral("*.pdf")}).size();
    setNextAnswer(QStringLiteral("ReportPrintFailed"), QStringLiteral("OK"));
    whenShown(QStringLiteral("ReportPrintDialog"), [&](QWidget* dialog) {
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        const int refusing = list ? list->findText(QString::fromUtf8(kRefusing)) : -1;
        if (refusing < 0) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        list->setFocus(Qt::TabFocusReason);
        while (list->currentIndex() != refusing)
            QTest::keyClick(list, list->currentIndex() < refusing ? Qt::Key_Down : Qt::Key_Up);
        click(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    QTest::keyClick(report, Qt::Key_P, Qt::ControlModifier);
    const QString message = said(QStringLiteral("ReportPrintFailed"));
    QVERIFY2(message.contains(QString::fromUtf8(kRefusing)), qPrintable(message));
    QCOMPARE(QDir(g_cups->jobsFolder()).entryList({QStringLiteral("*.pdf")}).size(), before);
    QVERIFY(report->findChild<QLabel*>(QStringLiteral("ReportStatus"))->text().isEmpty());
    // Not printed: closing asks.
    setNextAnswer(QStringLiteral("CloseWithReport"), QStringLiteral("保存しない"));
    ui.window().close();
    QCOMPARE(timesAsked(QStringLiteral("CloseWithReport")), 1);
}

int main(int argc, char* argv[])
{
    // A scratch home, and the test's own scheduler in place of the system's
    // (if any), before Qt or CUPS read either.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(name);
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    PrivateCups cups;
    QString why;
    if (cups.start(&why)) {
        g_cups = &cups;
        qputenv("CUPS_SERVER", QFile::encodeName(cups.socket()));
    } else {
        qWarning("%s", qPrintable(why));
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        PrintTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    cups.stop();
    return result;
}

#include "print_test.moc"
