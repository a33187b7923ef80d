// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/replacing_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <utility>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ohm {
namespace {

// Bytes written to the device gather in m_buffer and pass to a temporary file created in the
// target's folder; commit() flushes, syncs and closes that file, then renames it over the target.
// The calls run open(), writes, commit(), and the destructor discards whatever was not committed.
// The first error number stays in m_error, where it blocks further writes and the rename, and
// failure() words it through fileErrorReason(). A filled m_temporary means that a file on the disk
// is still this object's to delete.
constexpr std::size_t kBufferSize = 64 * 1024;

#ifdef Q_OS_WIN
// A path for the system's calls: native, and past MAX_PATH (a name of 255
// characters in a folder gets there) in the form that has no such limit.
std::wstring wide(const QString& path)
{
    // The long form switches off Windows' own path parsing, so dots and forward slashes have to be
    // resolved before the prefix goes on.
    QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    // MAX_PATH is 260, so the prefix starts at 248 characters: C:\a becomes \\?\C:\a, and
    // \\host\share becomes \\?\UNC\host\share, mid(2) having dropped the two leading backslashes.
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

} // namespace

ReplacingFile::ReplacingFile(QString path)
    : m_path(std::move(path))
{
    // A link is followed: the file it points to is the one replaced.
    const QFileInfo info(m_path);
    if (info.isSymLink())
        m_path = info.symLinkTarget();
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

bool ReplacingFile::open(OpenMode mode)
{
    if (m_fd >= 0 || !(mode & WriteOnly))
        return false;
    const QDir folder = QFileInfo(m_path).dir();
    // A short name whatever the chosen name's length; a clash with a file
    // already there (left by a program that died) takes another.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The number is padded to eight hexadecimal digits: 0x1a2b gives .ohmbrel-00001a2b.tmp.
        // The shared folder keeps the final rename within one file system.
        m_temporary = folder.filePath(
            QStringLiteral(".ohmbrel-%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
#ifdef Q_OS_WIN
        m_fd = _wopen(wide(m_temporary).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                      _S_IREAD | _S_IWRITE);
#else
        // O_EXCL fails with EEXIST instead of opening a file that is already there; O_CLOEXEC
        // keeps the descriptor out of child programs.
        m_fd = ::open(QFile::encodeName(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        // errno is read first, before another call can overwrite it. The name is then forgotten,
        // since after a clash it belongs to someone else's file, which discard() would delete.
        m_error = errno;
        m_temporary.clear();
        return false;
    }
#ifndef Q_OS_WIN
    // A file replaced keeps who may read it.
    struct stat existing { };
    if (::stat(QFile::encodeName(m_path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(m_fd, existing.st_mode & 07777);
#endif
    m_error = 0;
    m_buffer.reserve(kBufferSize);
    return QIODevice::open(mode | Unbuffered);
}

qint64 ReplacingFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || m_error)
        return -1;
    // The bytes count as written once they are in memory, so a disk error shows only at a later
    // write or in commit().
    m_buffer.append(data, static_cast<std::size_t>(size));
    // The whole buffer goes out, not just a block: 65,000 bytes held plus 1,000 new ones pass
    // 65,536, and all 66,000 are written.
    if (m_buffer.size() >= kBufferSize && !flushBuffer())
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

bool ReplacingFile::commit()
{
    if (m_fd < 0)
        return false;
    // After an earlier write error nothing more is flushed, but the file is still closed below.
    bool ok = !m_error && flushBuffer();
#ifdef Q_OS_WIN
    if (ok && _commit(m_fd) != 0)
        fail(errno);
    if (_close(m_fd) != 0)
        fail(errno);
#else
    // On the disk before it takes the name, so that a crash leaves the old file or the new one.
    if (ok && ::fsync(m_fd) != 0 && errno != EINVAL)
        fail(errno);
    // Closed even after a failure, and checked, because some file systems report a failed write
    // only here.
    if (::close(m_fd) != 0)
        fail(errno);
#endif
    // Forgotten at once: the system may hand the same number to another file, which discard()
    // would then close.
    m_fd = -1;
    QIODevice::close();
    ok = !m_error;
    if (ok) {
#ifdef Q_OS_WIN
        if (!MoveFileExW(wide(m_temporary).c_str(), wide(m_path).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            fail(errnoOfWindowsError(GetLastError()));
#else
        if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0)
            fail(errno);
#endif
        ok = !m_error;
    }
    // After the rename the temporary name no longer exists, so there is nothing to delete. On
    // failure the descriptor is already gone and discard() only removes the file.
    if (ok)
        m_temporary.clear();
    else
        discard();
    return ok;
}

// Works from any state and may be repeated, as the descriptor and the name are each checked and
// then reset. m_error stays for the caller to read.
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
        ::unlink(QFile::encodeName(m_temporary).constData());
#endif
        m_temporary.clear();
    }
}

QString ReplacingFile::failure() const
{
    return fileErrorReason(m_error);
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
