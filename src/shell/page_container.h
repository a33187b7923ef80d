// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tabbed page container: one row of tabs and one page showing at a time.
// Controls are children of the container itself, placed in its coordinates
// (the tab strip included), so a control that reaches up into the strip shows
// whole above it instead of being clipped by a page area that starts below.
// Switching pages only hides and shows controls; their contents survive.

#include <QTabBar>
#include <QWidget>

#include <vector>

namespace ohm {

class PageContainer : public QWidget {
    Q_OBJECT
public:
    explicit PageContainer(QWidget* parent = nullptr);

    int addPage(const QString& caption);
    // Adds a control (a child of this container) to a page; it shows with its page.
    void addControl(int page, QWidget* control);

    int count() const;
    int currentPage() const;
    void setCurrentPage(int page);
    QTabBar* tabBar() const { return m_tabBar; }
    // The area below the tab strip where the page frame is drawn.
    QRect pageRect() const;
    // Whether the tab strip had the keyboard focus when the page last changed
    // (the user walking the tabs with the arrow keys).
    bool switchedFromStrip() const { return m_switchedFromStrip; }

signals:
    // Before a page other than the current one is shown: its controls may
    // still be added then.
    void aboutToShowPage(int page);
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPage(int page);

    QTabBar* m_tabBar;
    bool m_switchedFromStrip = false;
    std::vector<std::vector<QWidget*>> m_pages;
};

} // namespace ohm
