// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives a real CalcWindow through input events, the way a user would: finds
// controls by object name, types with key clicks, presses with mouse clicks.

#include "shell/application.h"
#include "shell/calc_window.h"
#include "shell/page_container.h"
#include "shell/report_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace ohm::test {

class WindowDriver {
public:
    WindowDriver()
        : m_window(std::make_unique<CalcWindow>())
    {
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qFatal("the window was not exposed");
        // The hidden pages are built after the first frame: every test sees the
        // whole window, as a user does by the time a tab can be clicked. (Under
        // Valgrind on a loaded machine the first frame can take seconds.)
        if (!QTest::qWaitFor([this] { return m_window->pagesBuilt(); }, 60000))
            qFatal("the hidden pages were not built after the first frame");
    }

    CalcWindow& window() { return *m_window; }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        T* w = m_window->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }

    QString text(const QString& field) const { return find<QLineEdit>(field)->text(); }

    // Replaces a field's text as a user would: click into it, select all, type.
    // An empty text deletes the selection instead.
    void type(const QString& field, const QString& text)
    {
        QLineEdit* edit = find<QLineEdit>(field);
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    void click(const QString& control)
    {
        QWidget* w = find(control);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // A list of steps, each "Text1=6.5" (type into a field) or "Command1" (click it).
    void run(const QStringList& actions)
    {
        for (const QString& action : actions) {
            const auto parts = action.split(QLatin1Char('='));
            if (parts.size() == 2)
                type(parts[0], parts[1]);
            else
                click(action);
        }
    }

    // Ctrl+R from the calculator, as a user presses it: the report's window,
    // once it has taken the keyboard (null when none opened).
    ReportWindow* openReport()
    {
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("the calculator did not become active");
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get(), Qt::Key_R,
                        Qt::ControlModifier);
        ReportWindow* report = m_window->reportWindow();
        if (report && !QTest::qWaitForWindowActive(report))
            qWarning("the report did not become active");
        return report;
    }

    // Clicks a tab of the page container (0-based).
    void openPage(int page)
    {
        QTabBar* bar = m_window->pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }

    static void prepare() { prepareApplication(*static_cast<QApplication*>(QCoreApplication::instance())); }

private:
    std::unique_ptr<CalcWindow> m_window;
};

} // namespace ohm::test
