// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file that the user chose so that it either appears whole or not
// at all: the bytes go into a temporary file with a short name of its own in
// the same folder (so that any name the folder takes can be replaced, even
// one of 255 bytes), which takes the chosen name only once everything was
// written and flushed. A file of that name is left as it was until then.

#include <QIODevice>
#include <QString>

#include <string>

namespace ohm {

class ReplacingFile : public QIODevice {
    Q_OBJECT
public:
    explicit ReplacingFile(QString path);
    ~ReplacingFile() override; // removes the temporary file unless committed

    // Creates the temporary file; false with errorCode() set when it cannot be.
    bool open(OpenMode mode = WriteOnly) override;
    // Flushes, closes and renames the temporary file over the chosen name;
    // false, with the temporary file gone, when any step failed (a write
    // before it included).
    bool commit();

    bool isSequential() const override { return true; }

    // The system's error number (errno) of the first step that failed, 0 for none.
    int errorCode() const { return m_error; }
    // Why it failed, in Japanese, with the system's own text after it.
    QString failure() const;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flushBuffer();
    void fail(int error);
    void discard();

    QString m_path;
    QString m_temporary;
    int m_fd = -1;
    int m_error = 0;
    std::string m_buffer; // the PDF writer writes in small pieces
};

// A file error's reason as the user reads it, by the system's error number:
// 「ディスクの空き容量が足りません（No space left on device）」. Every number
// has a Japanese reason; the text in parentheses is the system's own.
QString fileErrorReason(int error);

} // namespace ohm
