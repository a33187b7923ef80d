// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/report_session.h"

#include "report/report.h"
#include "shell/file_claim.h"
#include "shell/open_report.h"
#include "shell/report_window.h"
#include "shell/window_placement.h"

#include <QApplication>
#include <QScopedValueRollback>

namespace ohm {

ReportSession::ReportSession(QWidget& calculator)
    : m_calculator(calculator)
{
}

ReportSession::~ReportSession()
{
    m_window.reset(); // before the report it shows
    m_claim.reset();
    m_document.reset();
}

Report& ReportSession::report()
{
    if (!m_report) {
        m_report = std::make_unique<Report>();
        m_document = std::make_unique<OpenReport>(*m_report);
        m_claim = std::make_unique<FileClaim>();
        QObject::connect(m_document.get(), &OpenReport::fileChanged, m_claim.get(),
                         [this] { m_claim->claim(m_document->filePath()); });
        QObject::connect(m_claim.get(), &FileClaim::showRequested, m_claim.get(), [this] { showAsked(); });
    }
    return *m_report;
}

OpenReport& ReportSession::document()
{
    report();
    return *m_document;
}

ReportWindow& ReportSession::windowMade()
{
    if (!m_window) {
        m_window = std::make_unique<ReportWindow>(document());
        QObject::connect(m_window.get(), &ReportWindow::reviseRequested, m_window.get(), [this](std::uint64_t serial) {
            if (m_revise)
                m_revise(serial);
        });
        QObject::connect(m_window.get(), &ReportWindow::calculatorRequested, m_window.get(),
                         [this] { presentWindow(m_calculator, TakeFocus::Yes); });
    }
    return *m_window;
}

void ReportSession::placeBeside()
{
    if (m_window && m_window->isVisible())
        keepBeside(*m_window, m_calculator);
}

void ReportSession::open()
{
    ReportWindow& window = windowMade();
    // Beside the calculator the first time it shows (it has no native window
    // before that), narrowed to what the room there holds; after that where
    // the user put it.
    if (!window.windowHandle())
        openBeside(window, m_calculator, Shrink::ToFit, [&window] { window.present(); });
    else
        window.present();
}

bool ReportSession::openFile(const QString& path)
{
    windowMade(); // first, to show what the opening says
    if (!document().loadFile(path, &m_calculator))
        return false;
    open();
    return true;
}

void ReportSession::showAsked()
{
    if (m_calculator.isMinimized())
        m_calculator.setWindowState(m_calculator.windowState() & ~Qt::WindowMinimized);
    open();
    // A question that is up stays in front of what it asks about.
    if (QWidget* question = QApplication::activeModalWidget()) {
        question->raise();
        question->activateWindow();
    }
}

bool ReportSession::openExamples()
{
    windowMade();
    if (!document().openExamples(&m_calculator))
        return false;
    open();
    return true;
}

void ReportSession::closeWindow()
{
    if (m_window)
        m_window->close();
}

void ReportSession::add(ReportEntry entry)
{
    Report& items = report();
    std::optional<std::size_t> after;
    if (m_window) {
        m_window->finishEditing();
        after = m_window->choice();
    }
    const std::size_t at = after ? *after + 1 : items.entries().size();
    if (items.add(std::move(entry), at) && m_window)
        m_window->choose(at);
}

void ReportSession::onReviseRequested(std::function<void(std::uint64_t)> revise)
{
    m_revise = std::move(revise);
}

std::optional<std::uint64_t> ReportSession::revising() const
{
    return m_document ? m_document->revising() : std::nullopt;
}

void ReportSession::startRevising(std::uint64_t serial, const QString& button)
{
    windowMade(); // whose banner shows it
    document().startRevising(serial, button);
}

void ReportSession::endRevising()
{
    if (m_document)
        m_document->endRevising();
}

void ReportSession::finishEditing()
{
    if (m_window)
        m_window->finishEditing();
}

bool ReportSession::wouldAsk() const
{
    return m_report && m_report->hasUnsavedChanges() && m_discarded != m_report->revision();
}

bool ReportSession::mayLose()
{
    finishEditing();
    if (!wouldAsk())
        return true;
    // A second request while the question or the save it led to is open
    // (another signal, the session's end) waits for the same answer.
    if (m_asking) {
        if (QWidget* open = QApplication::activeModalWidget()) {
            open->raise();
            open->activateWindow();
        }
        return false;
    }
    const QScopedValueRollback asking(m_asking, true);
    // Asked from outside (a signal, the session's end), the user may not be
    // looking at the calculator: it comes to the front with its question.
    if (m_calculator.isMinimized())
        m_calculator.setWindowState(m_calculator.windowState() & ~Qt::WindowMinimized);
    m_calculator.raise();
    if (!confirm())
        return false;
    // After 保存 nothing is unsaved. 保存しない holds for the report as it is,
    // so that the close that follows a logout's answer does not ask again;
    // any change after it asks anew.
    if (m_report->hasUnsavedChanges())
        m_discarded = m_report->revision();
    return true;
}

bool ReportSession::confirm()
{
    switch (askToSave(&m_calculator, m_calculator.windowTitle(), QStringLiteral("CloseWithReport"),
                      m_report->describeUnsaved(), QStringLiteral("閉じる前に保存しますか？"))) {
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Save:
        return windowMade().saveFile(&m_calculator);
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

} // namespace ohm
