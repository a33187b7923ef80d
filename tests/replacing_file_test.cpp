// SPDX-License-Identifier: GPL-3.0-or-later
// What every save writes through, on the files a folder may hold: a chain of
// links is followed to the file it ends at, which is written while the links
// stay; a folder that takes no new file still lets its writable file be
// written over in place; whatever is no regular file (a folder, a FIFO, a
// device) is refused with its reason and left as it was. Nothing else in the
// folders changes, and no temporary file stays.
#include "report/replacing_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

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
};

void ReplacingFileTest::filesThroughLinks_data()
{
    // The folder's layout, one entry a line, each made in order:
    //   dir P       a folder anyone may write      dir- P   one no user may write
    //   file P      a file anyone may write        file- P  one no user may write
    //   link P T    a link to T (as written)       fifo P   a FIFO
    //   node P      a null device (made as root; else a link to /dev/null)
    // "%s" in a link's target or a reason stands for the scratch folder; "%n"
    // in a reason for the device's path.
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("saved");   // the name saved
    QTest::addColumn<QString>("written"); // the file that must then hold the bytes; none when refused
    QTest::addColumn<QString>("reason");  // why it was refused
    QTest::addColumn<bool>("inPlace");    // whether `written` stays the same file (inode)
    QTest::addColumn<bool>("asUser");     // whether folders' permission bits must count
    QTest::addColumn<qint64>("limit");    // the largest file the save may write, 0 for none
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
    QTemporaryDir scratch;
    const QString root = scratch.path();
    const QDir dir(root);
    // As root, the save as nobody must reach the folder.
    QCOMPARE(::chmod(QFile::encodeName(root).constData(), 0777), 0);
    QString node = QStringLiteral("/dev/null");
    QByteArrayList unwritable;
    for (const QString& line : layout) {
        const QStringList word = line.split(u' ');
        const QByteArray path = QFile::encodeName(dir.filePath(word[1]));
        if (word[0].startsWith(QLatin1String("dir"))) {
            QVERIFY(::mkdir(path.constData(), 0777) == 0 && ::chmod(path.constData(), 0777) == 0);
            if (word[0] == QLatin1String("dir-"))
                unwritable << path;
        } else if (word[0].startsWith(QLatin1String("file"))) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old " + word[1].toUtf8() + '\n') > 0);
            file.close();
            QCOMPARE(::chmod(path.constData(), word[0] == QLatin1String("file") ? 0666 : 0444), 0);
        } else if (word[0] == QLatin1String("link")) {
            QString target = word[2];
            target.replace(QLatin1String("%s"), root);
            QCOMPARE(::symlink(QFile::encodeName(target).constData(), path.constData()), 0);
        } else if (word[0] == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(path.constData(), 0666), 0);
        } else if (word[0] == QLatin1String("node")) {
            // A null device of the test's own: a save that replaced it would
            // replace no device of the system's. Only root may make one.
            if (::geteuid() == 0) {
                QCOMPARE(::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
                node = QFile::decodeName(path);
            } else {
                QCOMPARE(::symlink("/dev/null", path.constData()), 0);
            }
        }
    }
    for (const QByteArray& path : unwritable)
        QCOMPARE(::chmod(path.constData(), 0555), 0);
    const QMap<QString, QString> before = snapshot(root);
    const ino_t writtenInode = written.isEmpty() ? 0 : inode(dir.filePath(written));

    const QString path = dir.filePath(saved);
    const Outcome outcome = asUser ? saveAsUser(path, limit) : save(path, limit);
    for (const QByteArray& folder : unwritable)
        ::chmod(folder.constData(), 0777); // for QTemporaryDir to remove

    reason.replace(QLatin1String("%s"), root).replace(QLatin1String("%n"), node);
    QMap<QString, QString> expected = before;
    if (written.isEmpty()) {
        QVERIFY2(!outcome.saved, "saved, though it should be refused");
        QCOMPARE(outcome.reason, reason);
    } else {
        QVERIFY2(outcome.saved, qPrintable(outcome.reason));
        expected[written] = QString::fromUtf8(kNewBytes);
        if (writtenInode != 0)
            QCOMPARE(inode(dir.filePath(written)) == writtenInode, inPlace);
    }
    // Everything else as it was: the links, the node, no temporary file.
    QCOMPARE(snapshot(root), expected);
    struct stat null { };
    QVERIFY(::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode));
#endif
}

QTEST_GUILESS_MAIN(ReplacingFileTest)
#include "replacing_file_test.moc"
