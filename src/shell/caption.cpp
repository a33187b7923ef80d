#include "shell/caption.h"

#include <QEvent>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace ohm {
namespace {

constexpr qreal kSpacingStep = 0.25;
constexpr qreal kTightestSpacing = -1.0; // tighter than this stops being legible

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
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine())
        line.setLineWidth(width);
    m_layout.endLayout();
}

void Caption::fit()
{
    const qreal width = contentsRect().width();
    const qreal height = contentsRect().height();
    const int linesAllowed = m_twoLines ? 2 : 1;

    QFont font = this->font();
    m_scale = 1;
    for (m_spacing = 0;; m_spacing -= kSpacingStep) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_spacing);
        layOut(font, m_twoLines ? width : 1e6);
        const bool fitsWidth = m_layout.lineCount() <= linesAllowed && m_layout.maximumWidth() <= width;
        if (fitsWidth || m_spacing <= kTightestSpacing)
            break;
    }
    if (m_layout.maximumWidth() > width && m_layout.lineCount() <= linesAllowed)
        m_scale = width / m_layout.maximumWidth();

    // Lines keep the font's own spacing unless that would push the last line
    // out of the rectangle; CJK glyphs leave room above their ascent to spare.
    const QFontMetricsF fm(font);
    const int lines = std::max(1, m_layout.lineCount());
    m_lineStep = fm.lineSpacing();
    if (lines > 1 && (lines - 1) * m_lineStep + fm.height() > height)
        m_lineStep = std::max(fm.height() * 0.8, (height - fm.height()) / (lines - 1));
}

QSizeF Caption::drawnSize() const
{
    const QFontMetricsF fm(m_layout.font());
    const int lines = std::max(1, m_layout.lineCount());
    return {m_layout.maximumWidth() * m_scale, (lines - 1) * m_lineStep + fm.height()};
}

void Caption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect box = contentsRect();
    painter.translate(box.topLeft());
    if (m_scale != 1)
        painter.scale(m_scale, 1);
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine line = m_layout.lineAt(i);
        line.draw(&painter, QPointF(0, i * m_lineStep - line.y()));
    }
}

void Caption::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void Caption::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

} // namespace ohm
