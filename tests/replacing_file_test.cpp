// SPDX-License-Identifier: GPL-3.0-or-later
// What every save writes through, on the files a folder may hold: a chain of
// links is followed to the file it ends at, which is written while the links
// stay; a folder that takes no new file still lets its writable file be
// written over in place; whatever is no regular file (a folder, a FIFO, a
// device) is refused with its reason and left as it was. Nothing else in the
// folders changes, and no temporary file stays. Opening a report file refuses
// the same special files before it opens them: a FIFO at once. A save removes
// what saves killed in the middle left beside it, and nothing else.
#include "report/replacing_file.h"
#include "report/report_file.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#ifndef Q_OS_WIN
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace ohm;

namespace {

const QByteArray kNewBytes = "the bytes saved, longer than any file there before\n";

#ifndef Q_OS_WIN
// The user a save runs as where the folders' permission bits must count
// (root writes any folder): nobody.
constexpr uid_t kNobody = 65534;

// What a save did: whether it was saved, else the reason.
struct Outcome {
    bool saved = false;
    QString reason;
};

// Writes kNewBytes through a ReplacingFile at `path`, with the files this
// process writes limited to `limit` bytes (none when 0).
Outcome save(const QString& path, qint64 limit)
{
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    if (limit > 0) {
        const rlimit small{static_cast<rlim_t>(limit), before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    Outcome outcome;
    ReplacingFile file(path);
    outcome.saved = file.open(QIODevice::WriteOnly) && file.write(kNewBytes) == kNewBytes.size() && file.commit();
    if (!outcome.saved)
        outcome.reason = file.failure();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    return outcome;
}

// The same as an ordinary user: as root, in a child process that has become
// nobody (its reason comes back through a pipe).
Outcome saveAsUser(const QString& path, qint64 limit)
{
    if (::geteuid() != 0)
        return save(path, limit);
    int channel[2];
    if (::pipe(channel) != 0)
        return {false, QStringLiteral("no pipe")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        const Outcome outcome = save(path, limit);
        const QByteArray reason = outcome.reason.toUtf8();
        const bool told = ::write(channel[1], reason.constData(), reason.size()) == reason.size();
        ::_exit(outcome.saved && told ? 0 : told ? 1 : 2);
    }
    ::close(channel[1]);
    QByteArray reason;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        reason.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2)
        return {false, QStringLiteral("the child could not save as nobody")};
    return {WEXITSTATUS(status) == 0, QString::fromUtf8(reason)};
}

// Everything under `root` as one line each: a folder, a file's bytes, a
// link's own text, a FIFO, a device's numbers.
QMap<QString, QString> snapshot(const QString& root)
{
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        struct stat st { };
        ::lstat(QFile::encodeName(path).constData(), &st);
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            entries[name] = QStringLiteral("link to ") + QString::fromUtf8(target, n < 0 ? 0 : n);
        } else if (S_ISDIR(st.st_mode)) {
            entries[name] = QStringLiteral("folder");
        } else if (S_ISREG(st.st_mode)) {
            QFile file(path);
            // A file that cannot be read shows its size.
            entries[name] = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                           : QStringLiteral("%1 bytes").arg(st.st_size);
        } else if (S_ISFIFO(st.st_mode)) {
            entries[name] = QStringLiteral("FIFO");
        } else if (S_ISCHR(st.st_mode)) {
            entries[name] = QStringLiteral("device %1,%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
        } else {
            entries[name] = QStringLiteral("other");
        }
    }
    return entries;
}

// A scratch folder laid out as a table's row says, one entry a line, each
// made in order:
//   dir P       a folder anyone may write      dir- P   one no user may write
//   file P      a file anyone may write        file- P  one no user may write
//   report P    the sample report file         fifo P   a FIFO
//   link P T    a link to T (as written)
//   node P      a null device (made as root; else a link to /dev/null)
// "%s" in a link's target or in a reason stands for the scratch folder, "%n"
// in a reason for the device's path.
struct Layout {
    QTemporaryDir scratch;
    const QString root = scratch.path();
    QString node = QStringLiteral("/dev/null"); // the device's path
    QByteArrayList unwritable;
    QByteArrayList fifos;
    QString error; // why the layout could not be made

    explicit Layout(const QStringList& lines)
    {
        const QDir dir(root);
        // As root, a save as nobody must reach the folder.
        if (::chmod(QFile::encodeName(root).constData(), 0777) != 0)
            error = QStringLiteral("cannot open the scratch folder to all");
        for (const QString& line : lines) {
            const QStringList word = line.split(u' ');
            const QByteArray path = QFile::encodeName(dir.filePath(word[1]));
            const QString& kind = word[0];
            bool made = false;
            if (kind.startsWith(QLatin1String("dir"))) {
                made = ::mkdir(path.constData(), 0777) == 0 && ::chmod(path.constData(), 0777) == 0;
                if (kind == QLatin1String("dir-"))
                    unwritable << path;
            } else if (kind.startsWith(QLatin1String("file")) || kind == QLatin1String("report")) {
                QFile file(path);
                const QByteArray bytes = kind == QLatin1String("report") ? sampleReport()
                                                                         : "old " + word[1].toUtf8() + '\n';
                made = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
                file.close();
                made = made && ::chmod(path.constData(), kind == QLatin1String("file-") ? 0444 : 0666) == 0;
            } else if (kind == QLatin1String("link")) {
                made = ::symlink(QFile::encodeName(QString(word[2]).replace(QLatin1String("%s"), root)).constData(),
                                 path.constData())
                       == 0;
            } else if (kind == QLatin1String("fifo")) {
                made = ::mkfifo(path.constData(), 0666) == 0;
                fifos << path;
            } else if (kind == QLatin1String("node")) {
                // A null device of the test's own: a save that replaced it
                // would replace no device of the system's. Only root may make one.
                if (::geteuid() == 0) {
                    made = ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
                    node = QFile::decodeName(path);
                } else {
                    made = ::symlink("/dev/null", path.constData()) == 0;
                }
            }
            if (!made && error.isEmpty())
                error = QStringLiteral("cannot make: ") + line;
        }
        for (const QByteArray& path : unwritable)
            ::chmod(path.constData(), 0555);
    }
    ~Layout()
    {
        for (const QByteArray& path : unwritable)
            ::chmod(path.constData(), 0777); // for QTemporaryDir to remove
    }
    QString path(const QString& name) const { return QDir(root).filePath(name); }
    QString expand(QString text) const
    {
        return text.replace(QLatin1String("%s"), root).replace(QLatin1String("%n"), node);
    }

    static QByteArray sampleReport()
    {
        QFile file(QFINDTESTDATA("data/report.ohmbrel"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// While it lives, a reader that waits in open() on one of `fifos` for over
// three seconds gets a writer, which goes at once: a regression then fails
// (late, reading nothing) instead of hanging the test.
class FifoWatchdog {
public:
    explicit FifoWatchdog(QByteArrayList fifos)
        : m_thread([this, fifos = std::move(fifos)] {
            for (int waited = 0; !m_done; waited += 50) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (waited < 3000)
                    continue;
                // Opens only while a reader waits.
                for (const QByteArray& fifo : fifos)
                    if (const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                        ::close(fd);
            }
        })
    {
    }
    ~FifoWatchdog()
    {
        m_done = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

ino_t inode(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}
#endif

} // namespace

class ReplacingFileTest : public QObject {
    Q_OBJECT

private slots:
    void filesThroughLinks_data();
    void filesThroughLinks();
    void openingRefusesWhatIsNoFile_data();
    void openingRefusesWhatIsNoFile();
    void leftoversOfKilledSavesAreRemoved_data();
    void leftoversOfKilledSavesAreRemoved();
    void hardLinksKeepTheOldFileUnlessInPlace_data();
    void hardLinksKeepTheOldFileUnlessInPlace();
    void replacedFileKeepsItsModeGroupAndOwner();
};

void ReplacingFileTest::filesThroughLinks_data()
{
    QTest::addColumn<QStringList>("layout"); // as Layout makes it
    QTest::addColumn<QString>("saved");      // the name saved
    QTest::addColumn<QString>("written");    // the file that must then hold the bytes; none when refused
    QTest::addColumn<QString>("reason");     // why it was refused
    QTest::addColumn<bool>("inPlace");       // whether `written` stays the same file (inode)
    QTest::addColumn<bool>("asUser");        // whether folders' permission bits must count
    QTest::addColumn<qint64>("limit");       // the largest file the save may write, 0 for none
#ifndef Q_OS_WIN
    const QString eacces = fileErrorReason(EACCES);
    // clang-format off
    QTest::newRow("a link to a file")
        << QStringList{"file real.ohmbrel", "link a.ohmbrel real.ohmbrel"}
        << "a.ohmbrel" << "real.ohmbrel" << "" << false << false << qint64(0);
    QTest::newRow("a chain of links across folders ends at its file")
        << QStringList{"dir x", "dir y", "file y/real.ohmbrel", "link x/b.ohmbrel ../y/real.ohmbrel",
                       "link a.ohmbrel x/b.ohmbrel"}
        << "a.ohmbrel" << "y/real.ohmbrel" << "" << false << false << qint64(0);
    QTest::newRow("a link's .. read from its own folder, a link itself")
        << QStringList{"dir y", "dir y/z", "file real.ohmbrel", "link x y/z", "link x/b.ohmbrel ../../real.ohmbrel",
                       "link a.ohmbrel %s/x/b.ohmbrel"}
        << "a.ohmbrel" << "real.ohmbrel" << "" << false << false << qint64(0);
    QTest::newRow("a link to a name not there yet makes the file")
        << QStringList{"link a.ohmbrel new.ohmbrel"}
        << "a.ohmbrel" << "new.ohmbrel" << "" << false << false << qint64(0);
    QTest::newRow("a link in a folder of no writing, to a file in one")
        << QStringList{"file real.ohmbrel", "dir- x", "link x/a.ohmbrel ../real.ohmbrel"}
        << "x/a.ohmbrel" << "real.ohmbrel" << "" << false << true << qint64(0);
    QTest::newRow("a link to a writable file in a folder of no writing: written in place")
        << QStringList{"dir- y", "file y/real.ohmbrel", "link a.ohmbrel y/real.ohmbrel"}
        << "a.ohmbrel" << "y/real.ohmbrel" << "" << true << true << qint64(0);
    QTest::newRow("a writable file in a folder of no writing: written in place")
        << QStringList{"dir- y", "file y/real.ohmbrel"}
        << "y/real.ohmbrel" << "y/real.ohmbrel" << "" << true << true << qint64(0);
    QTest::newRow("in place, a disk too small leaves the file as it was")
        << QStringList{"dir- y", "file y/real.ohmbrel", "link a.ohmbrel y/real.ohmbrel"}
        << "a.ohmbrel" << "" << fileErrorReason(EFBIG) << true << true << qint64(32);
    QTest::newRow("a read-only file in a folder of no writing")
        << QStringList{"dir- y", "file- y/real.ohmbrel", "link a.ohmbrel y/real.ohmbrel"}
        << "a.ohmbrel" << "" << eacces << false << true << qint64(0);
    QTest::newRow("a link to a device node")
        << QStringList{"node null", "link a.ohmbrel null"}
        << "a.ohmbrel" << "" << "リンク先の %n はファイルではなく、デバイスです" << false << false << qint64(0);
    QTest::newRow("a chain of links to a device node")
        << QStringList{"node null", "link b.ohmbrel null", "link a.ohmbrel b.ohmbrel"}
        << "a.ohmbrel" << "" << "リンク先の %n はファイルではなく、デバイスです" << false << false << qint64(0);
    QTest::newRow("a FIFO")
        << QStringList{"fifo f.ohmbrel"}
        << "f.ohmbrel" << "" << "ファイルではなく、名前付きパイプ（FIFO）です" << false << false << qint64(0);
    QTest::newRow("a link to a FIFO")
        << QStringList{"fifo f", "link a.ohmbrel f"}
        << "a.ohmbrel" << "" << "リンク先の %s/f はファイルではなく、名前付きパイプ（FIFO）です"
        << false << false << qint64(0);
    QTest::newRow("a link to a folder")
        << QStringList{"dir x", "link a.ohmbrel x"}
        << "a.ohmbrel" << "" << fileErrorReason(EISDIR) << false << false << qint64(0);
    QTest::newRow("links that go round")
        << QStringList{"link a.ohmbrel b.ohmbrel", "link b.ohmbrel a.ohmbrel"}
        << "a.ohmbrel" << "" << fileErrorReason(ELOOP) << false << false << qint64(0);
    QTest::newRow("a link into no folder")
        << QStringList{"link a.ohmbrel none/real.ohmbrel"}
        << "a.ohmbrel" << "" << fileErrorReason(ENOENT) << false << false << qint64(0);
    // clang-format on
#endif
}

void ReplacingFileTest::filesThroughLinks()
{
#ifdef Q_OS_WIN
    QSKIP("links need a privilege most Windows users lack, and Windows has no FIFOs, device files or permission bits");
#else
    QFETCH(QStringList, layout);
    QFETCH(QString, saved);
    QFETCH(QString, written);
    QFETCH(QString, reason);
    QFETCH(bool, inPlace);
    QFETCH(bool, asUser);
    QFETCH(qint64, limit);
    const Layout files(layout);
    QVERIFY2(files.error.isEmpty(), qPrintable(files.error));
    const QMap<QString, QString> before = snapshot(files.root);
    const ino_t writtenInode = written.isEmpty() ? 0 : inode(files.path(written));

    const QString path = files.path(saved);
    const Outcome outcome = asUser ? saveAsUser(path, limit) : save(path, limit);

    QMap<QString, QString> expected = before;
    if (written.isEmpty()) {
        QVERIFY2(!outcome.saved, "saved, though it should be refused");
        QCOMPARE(outcome.reason, files.expand(reason));
    } else {
        QVERIFY2(outcome.saved, qPrintable(outcome.reason));
        expected[written] = QString::fromUtf8(kNewBytes);
        if (writtenInode != 0)
            QCOMPARE(inode(files.path(written)) == writtenInode, inPlace);
    }
    // Everything else as it was: the links, the node, no temporary file.
    QCOMPARE(snapshot(files.root), expected);
    struct stat null { };
    QVERIFY(::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode));
#endif
}

void ReplacingFileTest::openingRefusesWhatIsNoFile_data()
{
    QTest::addColumn<QStringList>("layout"); // as Layout makes it
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("reason"); // why it is refused; empty when it opens
#ifndef Q_OS_WIN
    // clang-format off
    QTest::newRow("a chain of links to a report opens")
        << QStringList{"dir x", "report real.ohmbrel", "link x/b.ohmbrel ../real.ohmbrel", "link a.ohmbrel x/b.ohmbrel"}
        << "a.ohmbrel" << "";
    QTest::newRow("a FIFO, at once")
        << QStringList{"fifo f.ohmbrel"}
        << "f.ohmbrel" << "ファイルではなく、名前付きパイプ（FIFO）です";
    QTest::newRow("a link to a FIFO, at once")
        << QStringList{"fifo f", "link a.ohmbrel f"}
        << "a.ohmbrel" << "リンク先の %s/f はファイルではなく、名前付きパイプ（FIFO）です";
    QTest::newRow("a link to a device node")
        << QStringList{"node null", "link a.ohmbrel null"}
        << "a.ohmbrel" << "リンク先の %n はファイルではなく、デバイスです";
    // Read, it never ends; it was told as a file too big.
    QTest::newRow("a link to /dev/zero")
        << QStringList{"link a.ohmbrel /dev/zero"}
        << "a.ohmbrel" << "リンク先の /dev/zero はファイルではなく、デバイスです";
    // clang-format on
#endif
}

void ReplacingFileTest::openingRefusesWhatIsNoFile()
{
#ifdef Q_OS_WIN
    QSKIP("links need a privilege most Windows users lack, and Windows has no FIFOs or device files");
#else
    QFETCH(QStringList, layout);
    QFETCH(QString, opened);
    QFETCH(QString, reason);
    const Layout files(layout);
    QVERIFY2(files.error.isEmpty(), qPrintable(files.error));
    const QMap<QString, QString> before = snapshot(files.root);

    QString message;
    QElapsedTimer clock;
    clock.start();
    std::optional<ReportFileContents> contents;
    {
        const FifoWatchdog watchdog(files.fifos);
        contents = readReportFile(files.path(opened), &message);
    }
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));
    if (reason.isEmpty()) {
        QVERIFY2(contents, qPrintable(message));
        QVERIFY(!contents->items.empty());
    } else {
        QVERIFY(!contents);
        QVERIFY2(message.endsWith(QStringLiteral("理由: ") + files.expand(reason)), qPrintable(message));
    }
    QCOMPARE(snapshot(files.root), before);
#endif
}

void ReplacingFileTest::leftoversOfKilledSavesAreRemoved_data()
{
    // One entry beside the file saved, dated an hour before the test started
    // unless "fresh" says otherwise.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // file, held (another save's, still writing), fifo, link, dir
    QTest::addColumn<bool>("fresh");   // dated now: after this process started
    QTest::addColumn<bool>("kept");
    // clang-format off
    QTest::newRow("a save's, killed before this run") << ".ohmbrel-0123abcd.tmp" << "file" << false << false;
    QTest::newRow("of this run: maybe another program's save writing") << ".ohmbrel-0123abcd.tmp" << "file" << true << true;
    QTest::newRow("another save's, still writing") << "" << "held" << false << true;
    QTest::newRow("upper-case digits: no name of a save's") << ".ohmbrel-0123ABCD.tmp" << "file" << false << true;
    QTest::newRow("nine digits") << ".ohmbrel-0123abcde.tmp" << "file" << false << true;
    QTest::newRow("another suffix") << ".ohmbrel-0123abcd.tmp~" << "file" << false << true;
    QTest::newRow("not hidden") << "ohmbrel-0123abcd.tmp" << "file" << false << true;
#ifndef Q_OS_WIN
    QTest::newRow("a FIFO of the name, never waited on") << ".ohmbrel-0123abcd.tmp" << "fifo" << false << true;
    QTest::newRow("a link of the name") << ".ohmbrel-0123abcd.tmp" << "link" << false << true;
#endif
    QTest::newRow("a folder of the name") << ".ohmbrel-0123abcd.tmp" << "dir" << false << true;
    // clang-format on
}

void ReplacingFileTest::leftoversOfKilledSavesAreRemoved()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, fresh);
    QFETCH(bool, kept);
    QTemporaryDir scratch;
    const QDir dir(scratch.path());
    const QString saved = dir.filePath(QStringLiteral("計算書.ohmbrel"));
    // A file elsewhere, for the link to lead to: it must stay too.
    QTemporaryDir elsewhere;
    const QString other = QDir(elsewhere.path()).filePath(QStringLiteral("other.ohmbrel"));
    {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("other\n") == 6);
    }
    std::optional<ReplacingFile> running;
    if (kind == QLatin1String("held")) {
        running.emplace(dir.filePath(QStringLiteral("別の計算書.ohmbrel")));
        QVERIFY(running->open(QIODevice::WriteOnly) && running->write("another save\n") == 13);
        const QStringList names = dir.entryList({QStringLiteral(".ohmbrel-*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(names.size(), 1);
        name = names.front();
    } else if (kind == QLatin1String("file")) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("half a report") == 13);
    } else if (kind == QLatin1String("dir")) {
        QVERIFY(dir.mkdir(name));
    } else {
#ifndef Q_OS_WIN
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        QCOMPARE(kind == QLatin1String("fifo") ? ::mkfifo(path.constData(), 0666)
                                               : ::symlink(QFile::encodeName(other).constData(), path.constData()),
                 0);
#endif
    }
    const QString path = dir.filePath(name);
    if (!fresh) {
        const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
#ifdef Q_OS_WIN
        // Qt opens no folder there to date it: a folder of the name is kept
        // as a fresh one.
        if (kind != QLatin1String("dir")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
#else
        const timespec times[2]{{hourAgo.toSecsSinceEpoch(), 0}, {hourAgo.toSecsSinceEpoch(), 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
#endif
    }

    ReplacingFile file(saved);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY2(clock.elapsed() < 2000, "waited on the entry");
    QVERIFY(file.write(kNewBytes) == kNewBytes.size() && file.commit());
    const QFileInfo entry(path);
    QCOMPARE(entry.exists() || entry.isSymLink(), kept);
    QFile written(saved);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), kNewBytes);
    // The save that was writing beside it ends as it would have.
    if (running) {
        QVERIFY(running->commit());
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("別の計算書.ohmbrel"))));
    }
    QVERIFY(QFileInfo::exists(other));
}

void ReplacingFileTest::hardLinksKeepTheOldFileUnlessInPlace_data()
{
    QTest::addColumn<bool>("inPlace"); // the folder takes no new file
    QTest::addColumn<bool>("shared");  // whether the other name then holds the new bytes too
    QTest::newRow("replaced: the other name keeps the old file") << false << false;
    QTest::newRow("written in place: both names hold the new bytes") << true << true;
}

void ReplacingFileTest::hardLinksKeepTheOldFileUnlessInPlace()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps no permission bits that a folder of no writing could be made with");
#else
    QFETCH(bool, inPlace);
    QFETCH(bool, shared);
    const Layout files({inPlace ? "dir- y" : "dir y", "file y/real.ohmbrel"});
    QVERIFY2(files.error.isEmpty(), qPrintable(files.error));
    const QString other = files.path(QStringLiteral("other.ohmbrel"));
    QCOMPARE(::link(QFile::encodeName(files.path(QStringLiteral("y/real.ohmbrel"))).constData(),
                    QFile::encodeName(other).constData()),
             0);
    const Outcome outcome = saveAsUser(files.path(QStringLiteral("y/real.ohmbrel")), 0);
    QVERIFY2(outcome.saved, qPrintable(outcome.reason));
    const QMap<QString, QString> after = snapshot(files.root);
    QCOMPARE(after.value(QStringLiteral("y/real.ohmbrel")), QString::fromUtf8(kNewBytes));
    QCOMPARE(after.value(QStringLiteral("other.ohmbrel")),
             shared ? QString::fromUtf8(kNewBytes) : QStringLiteral("old y/real.ohmbrel\n"));
#endif
}

void ReplacingFileTest::replacedFileKeepsItsModeGroupAndOwner()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps no permission bits, groups or owners of this kind");
#else
    QTemporaryDir scratch;
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("計算書.ohmbrel"));
    const QByteArray native = QFile::encodeName(path);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old\n") == 4);
    }
    QCOMPARE(::chmod(native.constData(), 0640), 0);
    // As root, another user's file of another group: both are kept. Else the
    // user's own file, of the user's own group.
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown(native.constData(), kNobody, kNobody), 0);
    struct stat before { };
    QCOMPARE(::stat(native.constData(), &before), 0);
    const Outcome outcome = save(path, 0);
    QVERIFY2(outcome.saved, qPrintable(outcome.reason));
    struct stat after { };
    QCOMPARE(::stat(native.constData(), &after), 0);
    QVERIFY(after.st_ino != before.st_ino); // a new file
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    if (!root)
        QSKIP("the mode was kept; that another user's file keeps its owner and group is seen as root only");
#endif
}

QTEST_GUILESS_MAIN(ReplacingFileTest)
#include "replacing_file_test.moc"
