// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives a real CalcWindow through input events, the way a user would: finds
// controls by object name, types with key clicks, presses with mouse clicks.

#include "shell/calc_window.h"
#include "shell/page_container.h"
#include "shell/report_window.h"

// What every test that drives the window reaches for.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace ohm::test {

class WindowDriver {
public:
    WindowDriver();

    CalcWindow& window() { return *m_window; }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        T* w = m_window->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }

    QString text(const QString& field) const;

    // Replaces a field's text as a user would: click into it, select all, type.
    // An empty text deletes the selection instead.
    void type(const QString& field, const QString& text);
    void click(const QString& control);
    // A list of steps, each "Text1=6.5" (type into a field) or "Command1" (click it).
    void run(const QStringList& actions);
    // Ctrl+R from the calculator, as a user presses it: the report's window,
    // once it has taken the keyboard (null when none opened).
    ReportWindow* openReport();
    // Clicks a tab of the page container (0-based).
    void openPage(int page);

    static void prepare();

private:
    std::unique_ptr<CalcWindow> m_window;
};

// Types as the input method does: QTest's key clicks take Latin-1 only.
void typeText(QWidget* widget, const QString& text);
// Keys go to the window that is active: after a dialog, the window again.
void activate(QWidget* window);
// Opens the widget's context menu by the Menu key and walks up from its last
// entry to the first whose text starts with `entry`, then presses Return.
// False when the menu did not come or had no such entry.
bool chooseFromContextMenu(QWidget* widget, const QString& entry);

} // namespace ohm::test
