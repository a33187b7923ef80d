// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/caption.h"

#include "shell/text_fit.h"

#include <QEvent>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace ohm {
namespace {

constexpr int kSmallestPixelSize = 9;

} // namespace

Caption::Caption(const QString& text, bool twoLines, QWidget* parent)
    : QLabel(text, parent)
    , m_twoLines(twoLines)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(twoLines);
}

void Caption::layOut(const QFont& font, qreal width)
{
    m_layout.clearLayout();
    m_layout.setText(text());
    m_layout.setFont(font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(m_twoLines ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    m_layout.setTextOption(option);
    m_layout.beginLayout();
    m_textWidth = 0;
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(width);
        m_textWidth = std::max(m_textWidth, line.naturalTextWidth());
    }
    m_layout.endLayout();
}

void Caption::fitWidth(QFont& font, qreal width)
{
    const int linesAllowed = m_twoLines ? 2 : 1;
    m_scale = 1;
    // The layout is left as the last spacing tried made it: the chosen one.
    m_spacing = loosestFittingSpacing([&](qreal spacing) {
                    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
                    layOut(font, m_twoLines ? width : 1e6);
                    return m_layout.lineCount() <= linesAllowed && m_textWidth <= width;
                }).value_or(kTightestSpacing);
    if (m_textWidth > width && m_layout.lineCount() <= linesAllowed)
        m_scale = width / m_textWidth;
}

void Caption::ensureFitted() const
{
    // A new text (QLabel::setText) is laid out afresh too.
    if (!m_fitted || m_layout.text() != text())
        const_cast<Caption*>(this)->fit();
}

void Caption::fit()
{
    m_fitted = true;
    const qreal width = contentsRect().width();
    const qreal height = contentsRect().height();

    QFont font = this->font();
    fitWidth(font, width);
    QFontMetricsF fm(font);
    m_top = 0;
    m_height = fm.height();

    if (!m_twoLines && fm.height() > height) {
        // A one-line rectangle lower than the font's line: set the glyphs'
        // own ink, not the line box, at the top, one pixel size smaller at a
        // time if the ink itself is still too high.
        QRectF ink = fm.tightBoundingRect(text());
        while (ink.height() > height && font.pixelSize() > kSmallestPixelSize) {
            font.setPixelSize(font.pixelSize() - 1);
            fitWidth(font, width);
            fm = QFontMetricsF(font);
            ink = fm.tightBoundingRect(text());
        }
        m_top = -(fm.ascent() + ink.top());
        m_height = ink.height();
    }

    // Lines keep the font's own spacing unless that would push the last line
    // out of the rectangle; CJK glyphs leave room above their ascent to spare.
    const int lines = std::max(1, m_layout.lineCount());
    m_lineStep = fm.lineSpacing();
    if (lines > 1 && (lines - 1) * m_lineStep + fm.height() > height)
        m_lineStep = std::max(fm.height() * 0.8, (height - fm.height()) / (lines - 1));
    if (lines > 1)
        m_height = (lines - 1) * m_lineStep + fm.height();
}

QSizeF Caption::drawnSize() const
{
    ensureFitted();
    return {m_textWidth * m_scale, m_height};
}

qreal Caption::letterSpacing() const
{
    ensureFitted();
    return m_spacing;
}

qreal Caption::horizontalScale() const
{
    ensureFitted();
    return m_scale;
}

int Caption::lineCount() const
{
    ensureFitted();
    return m_layout.lineCount();
}

void Caption::paintEvent(QPaintEvent*)
{
    ensureFitted();
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect box = contentsRect();
    painter.translate(box.topLeft());
    if (m_scale != 1)
        painter.scale(m_scale, 1);
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine line = m_layout.lineAt(i);
        line.draw(&painter, QPointF(0, m_top + i * m_lineStep - line.y()));
    }
}

void Caption::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    m_fitted = false;
}

void Caption::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_fitted = false;
}

} // namespace ohm
