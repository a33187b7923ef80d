// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/file_claim.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ohm {

namespace {

// The folder of this user's claims, made on first use; empty when there can
// be none. On Windows the user's own temporary folder. Elsewhere the user's
// runtime folder, else one of the user's own in the temporary folder: a
// folder there that is a link, another user's or open to others is not used
// (another user could otherwise answer for, or hide, the user's files).
QString claimsFolder()
{
#ifdef Q_OS_WIN
    const QString folder = QDir::tempPath() + QStringLiteral("/ohmbrel-claims");
    return QDir().mkpath(folder) ? folder : QString();
#else
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    const QString folder = base + QStringLiteral("/ohmbrel-claims-%1").arg(geteuid());
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700);
    struct stat status { };
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid()
        || (status.st_mode & 077) != 0)
        return {};
    return folder;
#endif
}

// The claim's name for the file at `path`: the same for every path that
// reaches the file (links, "..", a relative path; on Windows any case);
// empty for a file that is not there.
QString claimName(const QString& path)
{
    QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
#ifdef Q_OS_WIN
    canonical = canonical.toCaseFolded();
#endif
    return QString::fromLatin1(
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QString lockPath(const QString& folder, const QString& name)
{
    return folder + u'/' + name + QStringLiteral(".lock");
}

QString requestPath(const QString& folder, const QString& name)
{
    return folder + u'/' + name + QStringLiteral(".show");
}

} // namespace

FileClaim::FileClaim(QObject* parent)
    : QObject(parent)
{
}

FileClaim::~FileClaim() = default;

void FileClaim::claim(const QString& path)
{
    const QString folder = path.isEmpty() ? QString() : claimsFolder();
    const QString name = folder.isEmpty() ? QString() : claimName(path);
    if (m_lock && !name.isEmpty() && m_lock->fileName() == lockPath(folder, name))
        return;
    m_watcher.reset();
    m_lock.reset(); // lets go of the file claimed before
    m_request.clear();
    if (name.isEmpty())
        return;
    auto lock = std::make_unique<QLockFile>(lockPath(folder, name));
    // A run keeps its file open for hours: only a run that ended leaves a
    // stale lock, never an old one.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return;
    m_lock = std::move(lock);
    m_request = requestPath(folder, name);
    QFile::remove(m_request); // left by a second start that gave up on a run now ended
    m_watcher = std::make_unique<QFileSystemWatcher>();
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, &FileClaim::takeRequests);
    if (!m_watcher->addPath(folder)) {
        // No change notices here (a system out of watches): a look each half second.
        auto* poll = new QTimer(m_watcher.get());
        connect(poll, &QTimer::timeout, this, &FileClaim::takeRequests);
        poll->start(500);
    }
}

bool FileClaim::holds(const QString& path) const
{
    const QString folder = claimsFolder();
    const QString name = folder.isEmpty() ? QString() : claimName(path);
    return m_lock && !name.isEmpty() && m_lock->fileName() == lockPath(folder, name);
}

void FileClaim::takeRequests()
{
    if (m_request.isEmpty() || !QFile::exists(m_request))
        return;
    // Taken away first: the second start waits for exactly this.
    QFile::remove(m_request);
    emit showRequested();
}

bool showWhereOpen(const QString& path, std::chrono::milliseconds wait)
{
    const QString folder = claimsFolder();
    const QString name = folder.isEmpty() ? QString() : claimName(path);
    if (name.isEmpty())
        return false;
    QLockFile probe(lockPath(folder, name));
    probe.setStaleLockTime(0);
    if (probe.tryLock(0) || probe.error() != QLockFile::LockFailedError)
        return false; // nobody holds it (the probe lets go as it ends)
#ifdef Q_OS_WIN
    // Windows lets a program come to the front only when the one in front
    // allows it: this run, just started by the user, is.
    qint64 holder = 0;
    QString host;
    QString application;
    if (probe.getLockInfo(&holder, &host, &application))
        AllowSetForegroundWindow(static_cast<DWORD>(holder));
#endif
    const QString request = requestPath(folder, name);
    {
        // Another second start may have asked already: its request serves both.
        QFile file(request);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.write(QByteArray::number(QCoreApplication::applicationPid()));
        else if (!file.exists())
            return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < wait.count()) {
        if (!QFile::exists(request))
            return true;
        // The holder ended meanwhile, without showing it: this run opens it.
        if (probe.tryLock(0))
            break;
        QThread::msleep(50);
    }
    QFile::remove(request);
    return false;
}

} // namespace ohm
