// SPDX-License-Identifier: GPL-3.0-or-later
// What a file was when the report read or wrote it, and whether it still is:
// each way another program can leave a file, told by its bytes, not by a
// new time or an old one; and which files a save may replace, by their own
// permission bits and owner, as root too.
#include "report/file_stamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace ohm;

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives the file a time of last change `seconds` after the one it has, as
// a later write would.
void later(const QString& path, int seconds = 10)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QDateTime was = file.fileTime(QFileDevice::FileModificationTime);
    QVERIFY(file.setFileTime(was.addSecs(seconds), QFileDevice::FileModificationTime));
}

using Change = std::function<void(const QString& path)>;

} // namespace

Q_DECLARE_METATYPE(Change)

class FileStampTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void changesAreToldByTheBytes_data();
    void changesAreToldByTheBytes();
    void noStampOfWhatIsNoFile();
    void accessByTheFilesOwnBits_data();
    void accessByTheFilesOwnBits();
    void anotherUsersFile();

private:
    QTemporaryDir m_folder;
};

void FileStampTest::changesAreToldByTheBytes_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("changed");
    QTest::newRow("left alone") << Change([](const QString&) {}) << false;
    QTest::newRow("a new time, the same bytes (a touch)") << Change([](const QString& p) { later(p); }) << false;
    QTest::newRow("the same bytes written again") << Change([](const QString& p) {
        write(p, "{\"head\": \"first\"}\n");
        later(p);
    }) << false;
    // The trap of comparing times and sizes alone: another program's edit
    // of one letter keeps the size.
    QTest::newRow("one letter other, the same size") << Change([](const QString& p) {
        write(p, "{\"head\": \"First\"}\n");
        later(p);
    }) << true;
    // The same again within one tick of a coarse clock (FAT keeps two seconds).
    QTest::newRow("one letter other, the same size and time") << Change([](const QString& p) {
        const QDateTime was = QFileInfo(p).lastModified();
        write(p, "{\"head\": \"First\"}\n");
        QFile file(p);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(was, QFileDevice::FileModificationTime));
    }) << true;
    QTest::newRow("longer") << Change([](const QString& p) { write(p, "{\"head\": \"first and more\"}\n"); }) << true;
    QTest::newRow("emptied") << Change([](const QString& p) { write(p, {}); }) << true;
    QTest::newRow("removed") << Change([](const QString& p) { QVERIFY(QFile::remove(p)); }) << true;
    QTest::newRow("a folder in its place") << Change([](const QString& p) {
        QVERIFY(QFile::remove(p));
        QVERIFY(QDir().mkdir(p));
    }) << true;
    QTest::newRow("replaced by another file of the same bytes") << Change([](const QString& p) {
        const QString other = p + QStringLiteral(".new");
        write(other, "{\"head\": \"first\"}\n");
        QVERIFY(QFile::remove(p));
        QVERIFY(QFile::rename(other, p));
        later(p);
    }) << false;
}

void FileStampTest::changesAreToldByTheBytes()
{
    QFETCH(Change, change);
    QFETCH(bool, changed);
    const QString path = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    write(path, "{\"head\": \"first\"}\n");
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    QVERIFY(stamp);
    QCOMPARE(stamp->size, 18);
    QCOMPARE(stamp->sha256.size(), 32); // SHA-256
    change(path);
    QCOMPARE(stamp->changedAt(path), changed);
}

void FileStampTest::noStampOfWhatIsNoFile()
{
    QVERIFY(!FileStamp::of(m_folder.filePath(QStringLiteral("not-there"))));
    QVERIFY(!FileStamp::of(m_folder.path()));
#ifndef Q_OS_WIN
    // A FIFO would block the read until a writer came.
    const QString fifo = m_folder.filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!FileStamp::of(fifo));
#endif
}

void FileStampTest::accessByTheFilesOwnBits_data()
{
    QTest::addColumn<QFileDevice::Permissions>("permissions");
    QTest::addColumn<FileAccess>("access");
    QTest::addColumn<QString>("reason");
    using P = QFileDevice;
    QTest::newRow("0644") << (P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther) << FileAccess::Writable
                          << QString();
    // Root may write it all the same: the bits say what the file is for.
    QTest::newRow("0444 is read-only, as root too")
        << (P::ReadOwner | P::ReadGroup | P::ReadOther) << FileAccess::ReadOnly << QStringLiteral("読み取り専用です");
#ifndef Q_OS_WIN
    // Windows has one read-only attribute, not bits per class of user.
    QTest::newRow("0464: the group's bit is not the owner's")
        << (P::ReadOwner | P::ReadGroup | P::WriteGroup | P::ReadOther) << FileAccess::ReadOnly
        << QStringLiteral("読み取り専用です");
#endif
}

void FileStampTest::accessByTheFilesOwnBits()
{
    QFETCH(QFileDevice::Permissions, permissions);
    QFETCH(FileAccess, access);
    QFETCH(QString, reason);
    const QString path = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()).left(4));
    write(path, "{}");
    QVERIFY(QFile::setPermissions(path, permissions));
    QCOMPARE(fileAccess(path), access);
    QCOMPARE(fileAccessReason(path), reason);
    // Nothing there: nothing of anyone's is replaced.
    QCOMPARE(fileAccess(path + QStringLiteral(".missing")), FileAccess::Writable);
    QVERIFY(QFile::setPermissions(path, permissions | QFileDevice::WriteOwner));
}

void FileStampTest::anotherUsersFile()
{
#ifdef Q_OS_WIN
    QSKIP("a file's owner on Windows is a matter of its access list, which the save itself meets");
#else
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user (chown); run the suite as root to test this");
    const QString path = m_folder.filePath(QStringLiteral("nobodys.ohmbrel"));
    write(path, "{}");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
    // nobody: 65534 on Debian and its kin.
    QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    QCOMPARE(fileAccess(path), FileAccess::OtherUsers);
    const QString owner = QFileInfo(path).owner();
    QCOMPARE(fileAccessReason(path), owner.isEmpty() ? QStringLiteral("別のユーザーのファイルです")
                                                     : QStringLiteral("別のユーザー（%1）のファイルです").arg(owner));
#endif
}

QTEST_GUILESS_MAIN(FileStampTest)
#include "file_stamp_test.moc"
