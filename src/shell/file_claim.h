// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A report file as a run of the program has it open. The run claims the file
// in a folder of the user's own, so that a second start on the same file (a
// double-click, `ohmbrel FILE`) brings the window that has it forward instead
// of opening a second copy exactly over the first, as office programs do.
//
// The claim is a lock file named by the file's canonical path: the run that
// holds it has the file open; a run that ended without letting go (a crash,
// SIGKILL) leaves a lock its next reader finds stale and takes over. A second
// start writes a request beside the lock and waits for the holder to take it
// away, which it does as it shows its window.

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QFileSystemWatcher;
class QLockFile;

namespace ohm {

class FileClaim : public QObject {
    Q_OBJECT
public:
    explicit FileClaim(QObject* parent = nullptr);
    ~FileClaim() override;

    // Claims the file at `path` in place of the one claimed before (an
    // empty path: none). A file another run has claimed is left to it.
    void claim(const QString& path);
    // Whether this run holds the claim of `path`.
    bool holds(const QString& path) const;

signals:
    // A second start asked for the claimed file: the window that shows it
    // comes forward.
    void showRequested();

private:
    void takeRequests();

    QString m_request; // the request's name for the claimed file
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};

// A second start on the file at `path`: when another run of the program has
// it open, asks that run to show it and waits up to `wait` for it to. True
// when it did (this run has nothing more to do); false when no run has the
// file, claims cannot be kept for this user, or the holder did not answer in
// time (the caller then opens the file itself).
bool showWhereOpen(const QString& path, std::chrono::milliseconds wait = std::chrono::seconds(5));

} // namespace ohm
