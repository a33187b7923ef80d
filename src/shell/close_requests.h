// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ways the program is told to end from outside its window, each turned
// into the calculator's own close, which asks first while the report holds
// unsaved changes:
//   - the session manager's request to save before a logout or shutdown
//     (QGuiApplication::commitDataRequest; on Windows WM_QUERYENDSESSION);
//   - SIGTERM, SIGHUP and SIGINT (not on Windows), read on the event loop
//     through a self-pipe, so that only SIGKILL ends the program unasked;
//   - the calculator's X window destroyed by another client (any other
//     window of the program destroyed so counts as closed).

#include <QObject>

#include <memory>

namespace ohm {

class CalcWindow;

// What the close path needs of the session manager: the part of
// QSessionManager it uses, so that a test can stand in for the manager.
class SessionEnd {
public:
    virtual ~SessionEnd() = default;
    // Whether the user may be asked now (on X11 the manager is asked, and the
    // program may wait for its turn among the session's programs).
    virtual bool allowsInteraction() = 0;
    // Keeps the session from ending, where the platform lets a program do so.
    virtual void cancel() = 0;
};

class CloseRequests : public QObject {
public:
    // Routes the requests to `window` for as long as this lives. One at a time.
    explicit CloseRequests(CalcWindow& window);
    ~CloseRequests() override;

private:
    class Signals;
    class DestroyWatch;

    std::unique_ptr<Signals> m_signals;
    std::unique_ptr<DestroyWatch> m_destroyWatch;
};

} // namespace ohm
