// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/window_driver.h"

#include "shell/application.h"
#include "shell/page_container.h"
#include "shell/report_window.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace ohm::test {

WindowDriver::WindowDriver()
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

QString WindowDriver::text(const QString& field) const
{
    return find<QLineEdit>(field)->text();
}

void WindowDriver::type(const QString& field, const QString& text)
{
    QLineEdit* edit = find<QLineEdit>(field);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

void WindowDriver::click(const QString& control)
{
    QWidget* w = find(control);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void WindowDriver::run(const QStringList& actions)
{
    for (const QString& action : actions) {
        const auto parts = action.split(QLatin1Char('='));
        if (parts.size() == 2)
            type(parts[0], parts[1]);
        else
            click(action);
    }
}

ReportWindow* WindowDriver::openReport()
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

void WindowDriver::openPage(int page)
{
    QTabBar* bar = m_window->pages()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

void WindowDriver::prepare()
{
    prepareApplication(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void typeText(QWidget* widget, const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

void activate(QWidget* window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("%s did not become active", qPrintable(window->objectName()));
}

bool chooseFromContextMenu(QWidget* widget, const QString& entry)
{
    // Shared with the menu's answer, which could in principle come after the wait.
    const auto chosen = std::make_shared<bool>(false);
    QTimer::singleShot(0, widget, [chosen, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (qsizetype i = menu->actions().size(); i > 0; --i) {
            QTest::keyClick(menu, Qt::Key_Up); // from the last entry up
            if (menu->activeAction() && menu->activeAction()->text().startsWith(entry)) {
                *chosen = true;
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    QContextMenuEvent press(QContextMenuEvent::Keyboard, widget->rect().center(),
                            widget->mapToGlobal(widget->rect().center()));
    QApplication::sendEvent(widget, &press);
    return QTest::qWaitFor([chosen] { return *chosen; }, 5000);
}

} // namespace ohm::test
