// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/replacing_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ohm {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// A temporary file of a save: ".ohmbrel-" and 8 lower-case hex digits, ".tmp".
constexpr QLatin1StringView kTemporaryPrefix(".ohmbrel-");
constexpr QLatin1StringView kTemporarySuffix(".tmp");
// How many links a chain may have, as Linux follows them (its MAXSYMLINKS).
constexpr int kMaxLinks = 40;
// The old bytes of a file written over in place are kept to be put back up
// to this size; a report file is at most 16 MiB.
constexpr qint64 kKeptBytesLimit = 64 * 1024 * 1024;

#ifdef Q_OS_WIN
// A path for the system's calls: native, and past MAX_PATH (a name of 255
// characters in a folder gets there) in the form that has no such limit.
std::wstring wide(const QString& path)
{
    QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    if (native.size() >= MAX_PATH - 12) {
        if (native.startsWith(QLatin1String("\\\\")))
            native = QStringLiteral("\\\\?\\UNC\\") + native.mid(2);
        else if (native.size() > 2 && native[1] == QLatin1Char(':'))
            native = QStringLiteral("\\\\?\\") + native;
    }
    return native.toStdWString();
}

// The errno a Windows error of moving a file stands for, as the C runtime
// maps the errors of its own calls.
int errnoOfWindowsError(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY; // open in another program
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
        return EINVAL;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_NOT_READY:
        return ENXIO;
    // Never 0, which commit() would read as success.
    default:
        return EIO;
    }
}
#endif

// What a special file is, as its reason names it.
QString specialKind(bool fifo, bool device, bool socket)
{
    if (fifo)
        return QStringLiteral("名前付きパイプ（FIFO）");
    if (device)
        return QStringLiteral("デバイス");
    if (socket)
        return QStringLiteral("ソケット");
    return QStringLiteral("特殊なファイル");
}

// Why `chosen` cannot be written or read: what it names, or what the chain
// of links from it ends at (`target`), is a special file of `kind`.
QString specialReason(const QString& chosen, const QString& target, const QString& kind)
{
    if (QDir::cleanPath(chosen) == QDir::cleanPath(target))
        return QStringLiteral("ファイルではなく、%1です").arg(kind);
    // The target as the system found it, past links in its folders too.
    const QFileInfo info(target);
    const QString shown = info.canonicalFilePath().isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                                             : info.canonicalFilePath();
    return QStringLiteral("リンク先の %1 はファイルではなく、%2です").arg(QDir::toNativeSeparators(shown), kind);
}

#ifdef Q_OS_WIN
// The file a chain of links from `path` ends at; empty with errno set when
// the chain goes round. Shortcuts (.lnk) are files of their own here.
QString finalTarget(QString path)
{
    for (int links = 0;; ++links) {
        const QFileInfo info(path);
        if (!info.isSymbolicLink())
            return path;
        if (links == kMaxLinks) {
#ifdef ELOOP
            errno = ELOOP;
#else
            errno = EINVAL;
#endif
            return {};
        }
        path = info.symLinkTarget();
    }
}

// Every byte of `size` at `data`, from where the file is; false with errno set.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const int n = _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
#else
// The path of `name` in the folder `path` is in: "a/b.ohmbrel" and ".x"
// give "a/.x", a path without a folder gives `name`.
QByteArray beside(const QByteArray& path, const QByteArray& name)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? name : path.left(slash + 1) + name;
}

// The file a chain of links from `path` ends at: `path` itself when it is
// no link (also when nothing is there: a new file takes that name); empty
// with errno set when a link cannot be read or the chain goes on past what
// the system follows. Each link is read from its own folder, as the system
// reads it, so "../b" from a link in a linked folder means what it does there.
QByteArray finalTarget(QByteArray path)
{
    for (int links = 0;; ++links) {
        struct stat st { };
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        if (links == kMaxLinks) {
            errno = ELOOP;
            return {};
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), static_cast<std::size_t>(target.size()));
        if (n < 0)
            return {};
        if (n >= target.size()) {
            errno = ENAMETOOLONG;
            return {};
        }
        target.truncate(n);
        path = target.startsWith('/') ? target : beside(path, target);
    }
}

QString specialKind(mode_t mode)
{
    return specialKind(S_ISFIFO(mode), S_ISCHR(mode) || S_ISBLK(mode), S_ISSOCK(mode));
}

// Every byte of `size` at `data` at `offset`; false with errno set.
bool writeAll(int fd, const char* data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}
#endif

// When this process started, as near as matters: a temporary file dated
// before it is no save of this run's.
const QDateTime kStarted = QDateTime::currentDateTimeUtc();

// The name of a temporary file as a save makes it (see open()), and no other.
bool isTemporaryName(QLatin1StringView name)
{
    if (name.size() != kTemporaryPrefix.size() + 8 + kTemporarySuffix.size() || !name.startsWith(kTemporaryPrefix)
        || !name.endsWith(kTemporarySuffix))
        return false;
    const QLatin1StringView digits = name.sliced(kTemporaryPrefix.size(), 8);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes the temporary files that saves killed in the middle (SIGKILL, a
// crash, a power cut) left in the folder of `target`: each regular file of
// that name dated before this process started that no save holds open. A
// save holds its own locked (POSIX) or open without sharing its deletion
// (Windows) until it took its name; one of a program before either started
// writing after this process did, and so is dated since.
#ifdef Q_OS_WIN
void removeLeftovers(const QString& target)
{
    const QDir folder = QFileInfo(target).dir();
    const QStringList names = folder.entryList({QString(kTemporaryPrefix) + u'*' + kTemporarySuffix},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QByteArray latin = name.toLatin1();
        const QFileInfo info(folder.filePath(name));
        if (!isTemporaryName(QLatin1StringView(latin)) || info.isSymbolicLink() || !info.isFile()
            || info.lastModified().toUTC() >= kStarted)
            continue;
        // Refused while another program has it open.
        _wunlink(wide(info.filePath()).c_str());
    }
}
#else
void removeLeftovers(const QByteArray& target)
{
    const QByteArray folder = beside(target, QByteArray());
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryName(QLatin1StringView(name)))
            continue;
        const QByteArray path = folder + name;
        // Never a link followed, nor a FIFO waited on.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st { };
        struct stat named { };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
            && QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC)
                   < kStarted
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            // Still the file looked at.
            && ::lstat(path.constData(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}
#endif

} // namespace

ReplacingFile::ReplacingFile(QString path)
    : m_chosen(std::move(path))
{
    // Replacing a link would leave the file it leads to as it was: the file
    // at the end of the chain is the one replaced, in its own folder.
    errno = 0;
#ifdef Q_OS_WIN
    m_path = finalTarget(m_chosen);
    const bool followed = !m_path.isEmpty();
#else
    m_native = finalTarget(QFile::encodeName(m_chosen));
    m_path = QFile::decodeName(m_native);
    const bool followed = !m_native.isEmpty();
#endif
    if (!followed)
        fail(errno ? errno : EINVAL); // told by open()
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

bool ReplacingFile::open(OpenMode mode)
{
    if (m_fd >= 0 || !(mode & WriteOnly) || m_error)
        return false;
        // What is there already must be a regular file: a rename would put a
        // file in the place of a FIFO or a device (as root, of /dev/null).
#ifdef Q_OS_WIN
    const QFileInfo existing(m_path);
    const bool exists = existing.exists();
    if (exists && existing.isDir()) {
        fail(EISDIR);
        return false;
    }
    if (exists && !existing.isFile()) {
        refuse(specialReason(m_chosen, m_path, specialKind(false, false, false)));
        return false;
    }
    const QDir folder = QFileInfo(m_path).dir();
#else
    struct stat existing { };
    const bool exists = ::lstat(m_native.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        fail(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        refuse(specialReason(m_chosen, m_path, specialKind(existing.st_mode)));
        return false;
    }
#endif
#ifdef Q_OS_WIN
    removeLeftovers(m_path);
#else
    removeLeftovers(m_native);
#endif
    // A short name whatever the chosen name's length; a clash with a file
    // already there (left by a program that died) takes another.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name =
            QStringLiteral(".ohmbrel-%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
#ifdef Q_OS_WIN
        m_temporary = folder.filePath(name);
        m_fd = _wopen(wide(m_temporary).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                      _S_IREAD | _S_IWRITE);
#else
        m_temporary = beside(m_native, QFile::encodeName(name));
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        // A folder that takes no new file, of a file that may be written:
        // the file is written over in place.
        if (exists && (error == EACCES || error == EPERM)) {
#ifdef Q_OS_WIN
            m_fd = _wopen(wide(m_path).c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
            if (m_fd < 0)
                m_fd = _wopen(wide(m_path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
#else
            // Never waiting on what was put there since it was looked at.
            const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
            m_fd = ::open(m_native.constData(), O_RDWR | flags);
            if (m_fd < 0)
                m_fd = ::open(m_native.constData(), O_WRONLY | flags);
#endif
        }
        if (m_fd < 0) {
            m_error = error;
            return false;
        }
        m_inPlace = true;
        m_error = 0;
        return QIODevice::open(mode | Unbuffered);
    }
#ifndef Q_OS_WIN
    // Locked until it took its name: no save beside it takes it for a
    // leftover (a file system without locks leaves it unlocked, and then
    // only its date keeps it).
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (exists) {
        // A file replaced keeps its group where the user may give it one (a
        // group the user is in), as root its owner too, and then who may
        // read it (a change of owner takes the set-user-ID bit).
        [[maybe_unused]] const bool kept = ::fchown(m_fd, existing.st_uid, existing.st_gid) == 0
                                           || ::fchown(m_fd, static_cast<uid_t>(-1), existing.st_gid) == 0;
        ::fchmod(m_fd, existing.st_mode & 07777);
    }
#endif
    m_error = 0;
    m_buffer.reserve(kBufferSize);
    return QIODevice::open(mode | Unbuffered);
}

qint64 ReplacingFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || m_error)
        return -1;
    m_buffer.append(data, static_cast<std::size_t>(size));
    // In place, nothing is written before the last byte is ready.
    if (!m_inPlace && m_buffer.size() >= kBufferSize && !flushBuffer())
        return -1;
    return size;
}

bool ReplacingFile::flushBuffer()
{
    std::size_t done = 0;
    // The system may take less than it is offered. If 65,536 of 70,000 bytes go, the next turn
    // offers the remaining 4,464 from that offset.
    while (done < m_buffer.size()) {
        const std::size_t left = m_buffer.size() - done;
#ifdef Q_OS_WIN
        const int n = _write(m_fd, m_buffer.data() + done, static_cast<unsigned>(left));
#else
        const ssize_t n = ::write(m_fd, m_buffer.data() + done, left);
#endif
        // A signal came before any byte was taken; the same range is offered again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes taken sets no errno and would repeat forever, so it is treated as a full
        // disk.
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    m_buffer.clear();
    return true;
}

void ReplacingFile::fail(int error)
{
    // The first error is the cause; one from closing the file afterwards must not hide it.
    if (!m_error)
        m_error = error;
}

void ReplacingFile::refuse(const QString& reason)
{
    if (m_error)
        return;
    m_error = EINVAL;
    m_reason = reason;
}

bool ReplacingFile::writeInPlace()
{
    // The old bytes, to be put back when the write fails; none when the file
    // cannot be read or is too big to keep.
    std::string old;
    bool kept = false;
#ifdef Q_OS_WIN
    const qint64 oldSize = _filelengthi64(m_fd);
    if (oldSize >= 0 && oldSize <= kKeptBytesLimit) {
        old.resize(static_cast<std::size_t>(oldSize));
        kept = _lseeki64(m_fd, 0, SEEK_SET) == 0
               && (oldSize == 0 || _read(m_fd, old.data(), static_cast<unsigned>(oldSize)) == oldSize);
    }
    const auto writeFrom0 = [this](const std::string& bytes) {
        return _lseeki64(m_fd, 0, SEEK_SET) == 0 && writeAll(m_fd, bytes.data(), bytes.size())
               && _chsize_s(m_fd, static_cast<qint64>(bytes.size())) == 0 && _commit(m_fd) == 0;
    };
#else
    struct stat st { };
    if (::fstat(m_fd, &st) != 0) {
        fail(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        refuse(specialReason(m_chosen, m_path, specialKind(st.st_mode)));
        return false;
    }
    const qint64 oldSize = st.st_size;
    if (oldSize <= kKeptBytesLimit) {
        old.resize(static_cast<std::size_t>(oldSize));
        std::size_t done = 0;
        while (done < old.size()) {
            const ssize_t n = ::pread(m_fd, old.data() + done, old.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        kept = done == old.size();
    }
#ifdef Q_OS_LINUX
    // The room for the new bytes first, so that a full disk stops the save
    // before the file is touched.
    if (const auto newSize = static_cast<qint64>(m_buffer.size()); newSize > oldSize) {
        const int error = ::posix_fallocate(m_fd, static_cast<off_t>(oldSize), static_cast<off_t>(newSize - oldSize));
        if (error != 0 && error != EINVAL && error != EOPNOTSUPP) {
            // Back to its old length, should the room have been taken in part.
            if (::ftruncate(m_fd, static_cast<off_t>(oldSize)) != 0)
                fail(errno);
            fail(error);
            return false;
        }
    }
#endif
    const auto writeFrom0 = [this](const std::string& bytes) {
        return writeAll(m_fd, bytes.data(), bytes.size(), 0) && ::ftruncate(m_fd, static_cast<off_t>(bytes.size())) == 0
               && (::fsync(m_fd) == 0 || errno == EINVAL);
    };
#endif
    errno = 0;
    if (writeFrom0(m_buffer))
        return true;
    fail(errno ? errno : EIO);
    // Best effort: the file as it was.
    if (kept)
        writeFrom0(old);
    return false;
}

bool ReplacingFile::commit()
{
    if (m_fd < 0)
        return false;
    if (m_inPlace) {
        const bool written = !m_error && writeInPlace();
        discard();
        return written;
    }
    bool ok = !m_error && flushBuffer();
#ifdef Q_OS_WIN
    if (ok && _commit(m_fd) != 0)
        fail(errno);
    // Windows renames no file that is open.
    if (_close(m_fd) != 0)
        fail(errno);
    m_fd = -1;
    if (!m_error
        && !MoveFileExW(wide(m_temporary).c_str(), wide(m_path).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail(errnoOfWindowsError(GetLastError()));
#else
    // On the disk before it takes the name, so that a crash leaves the old file or the new one.
    if (ok && ::fsync(m_fd) != 0 && errno != EINVAL)
        fail(errno);
    // Renamed while still open, and so locked: a save beside it that started
    // since never takes it for a leftover.
    if (!m_error) {
        struct stat now { };
        if (::lstat(m_native.constData(), &now) == 0 && !S_ISREG(now.st_mode)) {
            // What took the name since open() looked is no more replaced than what was there then.
            if (S_ISDIR(now.st_mode))
                fail(EISDIR);
            else
                refuse(specialReason(m_chosen, m_path, specialKind(now.st_mode)));
        } else if (::rename(m_temporary.constData(), m_native.constData()) != 0) {
            fail(errno);
        }
    }
    // Every byte is on the disk already (fsync): closing can tell nothing more.
    ::close(m_fd);
    m_fd = -1;
#endif
    QIODevice::close();
    ok = !m_error;
    if (ok)
        m_temporary.clear();
    else
        discard();
    return ok;
}

void ReplacingFile::discard()
{
    if (m_fd >= 0) {
#ifdef Q_OS_WIN
        _close(m_fd);
#else
        ::close(m_fd);
#endif
        m_fd = -1;
        QIODevice::close();
    }
    if (!m_temporary.isEmpty()) {
#ifdef Q_OS_WIN
        _wunlink(wide(m_temporary).c_str());
#else
        ::unlink(m_temporary.constData());
#endif
        m_temporary.clear();
    }
}

QString ReplacingFile::failure() const
{
    return m_reason.isEmpty() ? fileErrorReason(m_error) : m_reason;
}

QString specialFileReason(const QString& path)
{
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.exists() || info.isFile() || info.isDir())
        return {};
    return specialReason(path, finalTarget(path), specialKind(false, false, false));
#else
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::stat(native.constData(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return {};
    return specialReason(path, QFile::decodeName(finalTarget(native)), specialKind(st.st_mode));
#endif
}

bool openForReading(QFile& file, QString* reason)
{
#ifdef Q_OS_WIN
    Q_UNUSED(reason);
    return file.open(QIODevice::ReadOnly);
#else
    const QByteArray native = QFile::encodeName(file.fileName());
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; it
    // changes nothing in reading a regular file.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return false;
        }
        *reason = specialReason(file.fileName(), QFile::decodeName(finalTarget(native)), specialKind(st.st_mode));
        errno = EINVAL;
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#endif
}

QString fileErrorReason(int error)
{
    const char* reason = nullptr;
    switch (error) {
    case ENOSPC:
        reason = "ディスクの空き容量が足りません";
        break;
#ifdef EDQUOT
    case EDQUOT:
        reason = "ディスクの使用量の上限（クォータ）を超えています";
        break;
#endif
    case EFBIG:
        reason = "ファイルの大きさの上限を超えています";
        break;
    case EACCES:
    case EPERM:
        reason = "書き込む権限がありません";
        break;
    case EROFS:
        reason = "保存先は読み取り専用です";
        break;
    case ENOENT:
        reason = "保存先のフォルダーがありません";
        break;
    case ENOTDIR:
        reason = "保存先のパスの途中にフォルダーではなくファイルがあります";
        break;
    case EISDIR:
        reason = "同じ名前のフォルダーがあります";
        break;
    case ENAMETOOLONG:
        reason = "ファイル名またはパスが長すぎます";
        break;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        reason = "ファイルまたはディスクが使用中です";
        break;
    case EIO:
        reason = "ディスクの読み書きでエラーが起きました";
        break;
    case EEXIST:
        reason = "同じ名前のファイルがあります";
        break;
    case EMFILE:
    case ENFILE:
        reason = "開いているファイルが多すぎます";
        break;
    case ENOMEM:
        reason = "メモリーが足りません";
        break;
    case EINVAL:
        reason = "ファイル名または保存先が正しくありません";
        break;
#ifdef ELOOP
    case ELOOP:
        reason = "シンボリックリンクが循環しています";
        break;
#endif
    case ENXIO:
    case ENODEV:
        reason = "保存先のディスクが見つかりません";
        break;
#ifdef ESTALE
    case ESTALE:
#endif
#ifdef ETIMEDOUT
    case ETIMEDOUT:
#endif
#ifdef EHOSTDOWN
    case EHOSTDOWN:
#endif
#ifdef ENOLINK
    case ENOLINK:
#endif
        reason = "ネットワーク上の保存先に届きません";
        break;
    case EAGAIN:
        reason = "一時的に書き込めません";
        break;
    // No step failed, so the system's text is left out: it would speak of success.
    case 0:
        return QStringLiteral("不明なエラー");
    default:
        reason = "ファイルを書き込めませんでした";
        break;
    }
    // Both texts are filled in by one arg() call, so a percent sign in the system's message is not
    // taken for a placeholder. That message comes in the locale's encoding, the reasons in UTF-8.
    return QStringLiteral("%1（%2）").arg(QString::fromUtf8(reason), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace ohm
