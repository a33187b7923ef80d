// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/revise_marks.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace ohm {
namespace {

// The amber of the report window's mark of the entry being revised, and a
// stronger one for the frame's line.
const QColor kRevisedFill(255, 232, 160);
const QColor kRevisedLine(0xE8, 0xA0, 0x00);
constexpr int kFrameLine = 2;   // logical pixels
constexpr int kFrameMargin = 4; // between the controls and the line

class BlockFrame : public QWidget {
public:
    explicit BlockFrame(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(kRevisedLine, kFrameLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(kFrameLine / 2.0, kFrameLine / 2.0, -kFrameLine / 2.0, -kFrameLine / 2.0), 3, 3);
    }
};

} // namespace

ReviseMarks::ReviseMarks(QWidget& pages, QWidget& window, const QRect& line)
    : QObject(&window)
    , m_frame(new BlockFrame(&pages))
    , m_line(new QLabel(&window))
{
    m_frame->setObjectName(QStringLiteral("RevisingFrame"));
    m_frame->hide();
    m_line->setObjectName(QStringLiteral("RevisingLine"));
    m_line->setTextFormat(Qt::PlainText); // a name is shown as its characters
    m_line->setGeometry(line);
    m_line->setAutoFillBackground(true);
    QPalette palette = m_line->palette();
    palette.setColor(QPalette::Window, kRevisedFill);
    palette.setColor(QPalette::WindowText, Qt::black);
    m_line->setPalette(palette);
    m_line->setContentsMargins(3, 0, 3, 0);
    m_line->hide();
}

void ReviseMarks::show(const QRect& block, const QString& text)
{
    if (block.isEmpty()) {
        m_frame->hide();
    } else {
        // Behind every control of the page: a line that passes under a
        // control of the block beside it is hidden there, never drawn over it.
        m_frame->setGeometry(block.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin)
                                 .intersected(m_frame->parentWidget()->rect()));
        m_frame->lower();
        m_frame->show();
    }
    // A long name ends in "…" on the line; the tooltip holds it whole.
    const int room = m_line->contentsRect().width();
    m_line->setText(QFontMetrics(m_line->font()).elidedText(text, Qt::ElideRight, room));
    m_line->setToolTip(text);
    m_line->setAccessibleName(text);
    m_line->show();
}

void ReviseMarks::hide()
{
    m_frame->hide();
    m_line->hide();
    m_line->clear();
}

} // namespace ohm
