// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/caption.h"

#include "shell/text_fit.h"

#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QImage>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace ohm {
namespace {

constexpr int kSmallestPixelSize = 9;

// The rows a text inks when set on a baseline at 0, as it is rasterised at
// this device pixel ratio. The font metrics' tight rectangle is rounded to
// whole pixels of the layout and the outline ignores hinting: on a scaled
// screen the one, at 100 % the other, falls short of what is drawn.
QRectF inkOf(const QFont& font, const QString& text, qreal ratio)
{
    const QRectF box = QFontMetricsF(font).boundingRect(text).adjusted(-2, -4, 2, 4);
    QImage image((box.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(-box.topLeft(), text);
    painter.end();
    constexpr int kVisible = 48; // fainter edges of the smoothing do not show as ink
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) >= kVisible) {
                top = std::min(top, y);
                bottom = y;
                break;
            }
    }
    if (bottom < 0)
        return {};
    return QRectF(box.left(), box.top() + top / ratio, box.width(), (bottom + 1 - top) / ratio);
}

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
    font.setWordSpacing(0);
    if (!m_twoLines)
        narrowSpaces(font, width);
    // Lines break where they would in the whole rectangle, margins aside: a
    // margin is met by tighter spacing rather than by breaking a word
    // elsewhere ("電線ｻｲｽﾞ / A=", not "電線ｻｲ / ｽﾞA="), unless no spacing can.
    QList<int> breaks;
    if (m_twoLines && width < rect().width()) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        layOut(font, rect().width());
        breaks = lineStarts();
    }
    for (bool keepBreaks : {true, false}) {
        if (!keepBreaks && breaks.isEmpty())
            break;
        // The layout is left as the last spacing tried made it: the chosen one.
        m_spacing = loosestFittingSpacing([&](qreal spacing) {
                        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
                        layOut(font, m_twoLines ? width : 1e6);
                        return m_layout.lineCount() <= linesAllowed && m_textWidth <= width
                               && (!keepBreaks || breaks.isEmpty() || lineStarts() == breaks);
                    }).value_or(kTightestSpacing);
        if (!keepBreaks || breaks.isEmpty() || lineStarts() == breaks)
            break;
    }
    if (m_textWidth > width && m_layout.lineCount() <= linesAllowed)
        m_scale = width / m_textWidth;
}

void Caption::narrowSpaces(QFont& font, qreal width)
{
    // A space is blank: it gives up width before any letter moves closer or
    // the text is narrowed, keeping a quarter of the font's em ("ｘ　戸数",
    // whose full-width space is as wide as a kanji, keeps a gap as wide as
    // a narrow space's). Narrowed, glyphs lose their hinting and look bolder
    // than their neighbours'.
    const QFontMetricsF fm(font);
    const qreal kept = QFontInfo(font).pixelSize() / 4.0;
    qsizetype spaces = 0;
    qreal narrowest = 0;
    for (const QChar c : text())
        if (c.isSpace()) {
            const qreal advance = fm.horizontalAdvance(c);
            narrowest = spaces++ == 0 ? advance : std::min(narrowest, advance);
        }
    if (spaces == 0 || narrowest <= kept)
        return;
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    layOut(font, 1e6);
    if (m_textWidth > width)
        font.setWordSpacing(-std::min((m_textWidth - width) / qreal(spaces), narrowest - kept));
}

QList<int> Caption::lineStarts() const
{
    QList<int> starts;
    for (int i = 0; i < m_layout.lineCount(); ++i)
        starts << m_layout.lineAt(i).textStart();
    return starts;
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
        QRectF ink = inkOf(font, text(), devicePixelRatioF());
        while (ink.height() > height && font.pixelSize() > kSmallestPixelSize) {
            font.setPixelSize(font.pixelSize() - 1);
            fitWidth(font, width);
            fm = QFontMetricsF(font);
            ink = inkOf(font, text(), devicePixelRatioF());
        }
        m_top = -(fm.ascent() + ink.top());
        m_height = ink.height();
    }

    // Lines keep the font's own spacing when their boxes fit the rectangle;
    // CJK glyphs leave room above and below their ink, so in a lower
    // rectangle the lines are set by their ink instead: the first line's at
    // the top, the last one's ending at the bottom, and never so close that
    // the ink of one line meets the next's (the font is made smaller first).
    const int lines = std::max(1, m_layout.lineCount());
    m_lineStep = fm.lineSpacing();
    if (lines > 1 && (lines - 1) * m_lineStep + fm.height() > height) {
        QRectF ink = inkOf(font, text(), devicePixelRatioF());
        int count = lines;
        qreal step = (height - ink.height()) / (count - 1);
        while (step < ink.height() + 1 && font.pixelSize() > kSmallestPixelSize) {
            font.setPixelSize(font.pixelSize() - 1);
            fitWidth(font, width);
            fm = QFontMetricsF(font);
            ink = inkOf(font, text(), devicePixelRatioF());
            count = m_layout.lineCount();
            if (count < 2)
                break;
            step = (height - ink.height()) / (count - 1);
        }
        m_top = -(fm.ascent() + ink.top());
        m_lineStep = count < 2 ? fm.lineSpacing() : std::min(step, fm.lineSpacing());
        m_height = std::max(0, count - 1) * m_lineStep + ink.height();
    } else if (lines > 1) {
        m_height = (lines - 1) * m_lineStep + fm.height();
    }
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
    // New margins (the clearance kept from neighbours) change the text's box as a resize does.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange)
        m_fitted = false;
}

} // namespace ohm
