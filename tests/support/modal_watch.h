// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the program's modal windows (its questions, the file and print
// dialogs) as a user would, from the event loop that shows them: a test says
// beforehand what to do with the next modal window of a kind.

#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ohm::test {

// Parent of the watches still waiting; set by the test class, emptied by stopModalWatches().
inline QObject*& modalWatches()
{
    static QObject* watches = nullptr;
    return watches;
}

// Runs `act` on the first modal window `which` accepts as soon as it shows.
// Should none show within 20 s, whatever modal window is up is closed so that
// the test fails instead of hanging.
inline void onModal(std::function<bool(QWidget*)> which, const QString& what, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer(modalWatches());
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, which, what, act, started] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && which(modal)) {
            timer->deleteLater();
            timer->stop();
            act(modal);
        } else if (started->elapsed() > 20'000) {
            timer->deleteLater();
            timer->stop();
            qWarning("no modal window %s showed", qPrintable(what));
            if (modal)
                modal->close();
        }
    });
    timer->start(10);
}

// The same for the modal window named `name`.
inline void onModal(const QString& name, std::function<void(QWidget*)> act)
{
    onModal([name](QWidget* modal) { return modal->objectName() == name; }, name, std::move(act));
}

// Ends the watches still waiting (between test functions).
inline void stopModalWatches()
{
    if (QObject* watches = modalWatches())
        qDeleteAll(watches->findChildren<QTimer*>());
}

} // namespace ohm::test
