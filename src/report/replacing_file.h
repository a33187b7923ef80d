// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file that the user chose so that it either appears whole or not
// at all: the bytes go into a temporary file with a short name of its own in
// the same folder (so that any name the folder takes can be replaced, even
// one of 255 bytes), which takes the chosen name only once everything was
// written and flushed. A file of that name is left as it was until then.
//
// A link is followed through every link after it to the file it ends at,
// and that file is replaced in its own folder: the links stay links. What
// is there and no regular file (a folder, a FIFO, a device such as
// /dev/null, a socket) is refused before anything is written. Where that
// folder takes no new file but the file itself may be written (a link to a
// shared file in a folder of another user's), the file is written over in
// place instead: only once every byte is ready, with its old bytes put back
// if the write fails, but a crash in the middle leaves it cut short.
//
// A temporary file that a save killed in the middle left there
// (.ohmbrel-1a2b3c4d.tmp) is removed by the next save beside it: one dated
// before this process started that no save holds (a save keeps its own
// locked until it took the name).

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <string>

namespace ohm {

class ReplacingFile : public QIODevice {
    Q_OBJECT
public:
    explicit ReplacingFile(QString path);
    ~ReplacingFile() override; // removes the temporary file unless committed

    // Removes the leftovers beside the file and creates the temporary file,
    // or opens the file to be written in place; false with errorCode() set
    // when it can do neither, or the file is no regular file.
    bool open(OpenMode mode = WriteOnly) override;
    // Flushes the temporary file to the disk and renames it over the file
    // (or, in place, writes the file); false, with the temporary file gone
    // and the file as it was (in place: its old bytes put back as far as
    // they can be), when any step failed (a write before it included).
    bool commit();

    bool isSequential() const override { return true; }

    // The system's error number (errno) of the first step that failed, 0 for
    // none; EINVAL for a target that is no regular file.
    int errorCode() const { return m_error; }
    // Why it failed, in Japanese, with the system's own text after it, or
    // what the target is when it is no regular file.
    QString failure() const;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flushBuffer();
    bool writeInPlace();
    void fail(int error);
    void refuse(const QString& reason);
    void discard();

    QString m_chosen; // as given, for the reasons
    QString m_path;   // the file written, past any links
#ifndef Q_OS_WIN
    QByteArray m_native; // m_path as the system has it, byte for byte
#endif
#ifdef Q_OS_WIN
    QString m_temporary;
#else
    QByteArray m_temporary;
#endif
    int m_fd = -1;
    int m_error = 0;
    QString m_reason; // a refusal that no errno says
    bool m_inPlace = false;
    std::string m_buffer; // the PDF writer writes in small pieces; all of it, in place
};

// What `path` names, through any links, when it is something other than a
// regular file or a folder, as a reason in Japanese:
// 「ファイルではなく、名前付きパイプ（FIFO）です」; empty for a regular file,
// a folder and nothing at all. Asked before a file is opened for reading:
// opening a FIFO waits for a writer, and opening a device may do anything.
QString specialFileReason(const QString& path);

// Opens `file` (its name set) read-only without ever waiting in the
// system's open(), as it would for a FIFO put there since specialFileReason
// looked; what was opened is then no regular file: it is closed again and
// `reason` says what it is. False with errno set when it cannot be opened.
bool openForReading(QFile& file, QString* reason);

// A file error's reason as the user reads it, by the system's error number:
// 「ディスクの空き容量が足りません（No space left on device）」. Every number
// has a Japanese reason; the text in parentheses is the system's own.
QString fileErrorReason(int error);

} // namespace ohm
