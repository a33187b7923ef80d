// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file was when the report last read or wrote it (its size, its time
// of last change and a SHA-256 of its bytes), so that a later save can tell
// that another program, or another Ohmbrel, has changed it since; and whether
// the file is the user's to replace, judged by its own permission bits and
// owner as an editor judges them, so that the answer holds for root too.
//
//   const std::optional<FileStamp> opened = FileStamp::of(path);
//   … another program writes the file …
//   FileStamp::of(path) != opened   → the save asks before it overwrites

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace ohm {

struct FileStamp {
    qint64 size = 0;
    QDateTime modified;
    QByteArray sha256;

    // The stamp of the regular file at `path`; none when it is not there,
    // is no regular file or cannot be read.
    static std::optional<FileStamp> of(const QString& path);

    // Whether the file at `path` is no longer this: gone, or other bytes.
    // Only the bytes count: a copy or a touch gives the same bytes a new
    // time, and a time may be too coarse to tell two saves apart. (A report
    // file is small, and never read past the report file's limit.)
    bool changedAt(const QString& path) const;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Whether the file at `path` may be replaced by the user, by its own
// permission bits: a file that takes no writing is read-only (as root too),
// and one of another user stays theirs (a save would make it the user's).
// A file that is not there is writable: nothing of anyone is replaced.
enum class FileAccess { Writable, ReadOnly, OtherUsers };
FileAccess fileAccess(const QString& path);

// What a save may not replace, as a message says it: 「読み取り専用です」,
// 「別のユーザー（root）のファイルです」; empty for a writable file.
QString fileAccessReason(const QString& path);

} // namespace ohm
