// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/page_container.h"

#include "shell/twips.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>

#include <algorithm>

namespace ohm {
namespace {

// The nominal tab strip is 520 twips high; the strip the style draws is never
// taller, and the tabs share the container's width evenly.
constexpr int kMaxStripHeight = twipsToPixels(520);

class PageTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        const QSize natural = QTabBar::tabSizeHint(index);
        const int n = std::max(1, count());
        const int w = width() / n + (index < width() % n ? 1 : 0);
        return {std::max(w, natural.width()), std::min(natural.height(), kMaxStripHeight)};
    }
};

} // namespace

PageContainer::PageContainer(QWidget* parent)
    : QWidget(parent)
    , m_tabBar(new PageTabBar(this))
{
    m_tabBar->setObjectName(QStringLiteral("PageTabs"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(false);
    m_tabBar->setElideMode(Qt::ElideNone);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int page) {
        // Hiding the old page can move the focus onto the strip, so look first.
        m_switchedFromStrip = m_tabBar->hasFocus();
        emit aboutToShowPage(page);
        showPage(page);
        emit currentPageChanged(page);
    });
}

int PageContainer::addPage(const QString& caption)
{
    m_pages.emplace_back();
    const int index = m_tabBar->addTab(caption);
    showPage(m_tabBar->currentIndex());
    return index;
}

void PageContainer::addControl(int page, QWidget* control)
{
    Q_ASSERT(control->parentWidget() == this);
    m_pages.at(static_cast<std::size_t>(page)).push_back(control);
    control->raise(); // above the tab strip where they meet
    control->setVisible(page == m_tabBar->currentIndex());
}

int PageContainer::count() const
{
    return m_tabBar->count();
}

int PageContainer::currentPage() const
{
    return m_tabBar->currentIndex();
}

void PageContainer::setCurrentPage(int page)
{
    m_tabBar->setCurrentIndex(page);
}

QRect PageContainer::pageRect() const
{
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    const int top = std::max(0, m_tabBar->height() - overlap);
    return QRect(0, top, width(), height() - top);
}

void PageContainer::showPage(int page)
{
    // Hide the old page first so focus never lands on a control about to vanish.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (static_cast<int>(i) != page)
            for (QWidget* w : m_pages[i])
                w->hide();
    if (page >= 0 && page < static_cast<int>(m_pages.size()))
        for (QWidget* w : m_pages[static_cast<std::size_t>(page)])
            w->show();
}

void PageContainer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.rect = pageRect();
    option.shape = QTabBar::RoundedNorth;
    option.tabBarSize = m_tabBar->sizeHint();
    option.tabBarRect = m_tabBar->geometry();
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
}

void PageContainer::resizeEvent(QResizeEvent*)
{
    m_tabBar->setGeometry(0, 0, width(), std::min(m_tabBar->sizeHint().height(), kMaxStripHeight));
    m_tabBar->lower();
}

} // namespace ohm
