// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/file_stamp.h"

#include "report/report_file_reader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace ohm {

std::optional<FileStamp> FileStamp::of(const QString& path)
{
    const QFileInfo info(path);
    // A FIFO or a device would block or never end; no report file is one.
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Nothing longer than a report file can be is read: a larger file is
    // another one whatever its bytes.
    qint64 size = 0;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        hash.addData(QByteArrayView(buffer, got));
        size += got;
        if (size > kReportFileLimit)
            break;
    }
    return FileStamp{.size = info.size(), .modified = info.lastModified(), .sha256 = hash.result()};
}

bool FileStamp::changedAt(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != size)
        return true;
    // The bytes even when size and time agree: a time is kept to the
    // millisecond at best (two seconds on FAT), and two saves of the same
    // length within it are no rarity.
    const std::optional<FileStamp> now = of(path);
    return !now || now->sha256 != sha256;
}

FileAccess fileAccess(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileAccess::Writable;
#ifndef Q_OS_WIN
    // Root may write anything; the file's owner and bits say what it is meant for.
    if (info.ownerId() != ::geteuid())
        return FileAccess::OtherUsers;
#endif
    // On Windows, the file's read-only attribute; its owner there is a
    // matter of access lists, which the save itself meets.
    return info.permissions().testFlag(QFileDevice::WriteOwner) ? FileAccess::Writable : FileAccess::ReadOnly;
}

QString fileAccessReason(const QString& path)
{
    switch (fileAccess(path)) {
    case FileAccess::Writable:
        break;
    case FileAccess::ReadOnly:
        return QStringLiteral("読み取り専用です");
    case FileAccess::OtherUsers: {
        const QString owner = QFileInfo(path).owner();
        return owner.isEmpty() ? QStringLiteral("別のユーザーのファイルです")
                               : QStringLiteral("別のユーザー（%1）のファイルです").arg(owner);
    }
    }
    return {};
}

} // namespace ohm
