// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/field_edit.h"

#include "shell/text_fit.h"
#include "values/field_values.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QMenu>
#include <QStyleOptionFrame>

namespace ohm {
namespace {

constexpr int kInnerMargin = 2; // QLineEdit's own margin on each side of the text
// The mark of a text read only in part: amber, which the page uses for nothing else.
const QColor kPartReadColor(0xE0, 0x8A, 0x00);
constexpr int kPartReadLine = 2; // logical pixels
// Far more characters than any field can show.
constexpr qsizetype kMeasuredStart = 256;

// Whether the text is wider than the width. Every letter takes room, even at
// the tightest spacing, so a long text whose start is already wider is told
// by its start alone: a key press in a long text then costs about what it
// costs in a plain line edit, not a measurement of all its text at each
// spacing tried.
bool widerThan(const QFontMetricsF& metrics, const QString& text, qreal width)
{
    if (text.size() > kMeasuredStart) {
        const qsizetype cut = kMeasuredStart - (text.at(kMeasuredStart - 1).isHighSurrogate() ? 1 : 0);
        if (metrics.horizontalAdvance(text.left(cut)) > width)
            return true;
    }
    return metrics.horizontalAdvance(text) > width;
}

} // namespace

FieldEdit::FieldEdit(const QString& text, QWidget* parent)
    : QLineEdit(parent)
{
    // Polished before it holds text, so that the start text is laid out once,
    // in the fields' own font, instead of once in the page's and again when
    // the field is polished on first show.
    ensurePolished();
    // The start text is fitted by the resize event the field gets when first
    // shown; later texts as they are set, before any handler runs (this
    // connection comes before the handlers').
    setShownText(text);
    connect(this, &QLineEdit::textChanged, this, &FieldEdit::fitText);
    // Any new text, typed or set, is no longer the 0 a reset rule left.
    connect(this, &QLineEdit::textChanged, this, &FieldEdit::clearResetMark);
}

QRect FieldEdit::contentsArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

int FieldEdit::textWidth() const
{
    const QRect contents = contentsArea();
    const QMargins margins = textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kInnerMargin;
}

void FieldEdit::setShownText(const QString& text)
{
    setText(text);
    setCursorPosition(0);
}

void FieldEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The window's own actions (window-wide commands), then the field's.
    QList<QAction*> extra = window() == this ? QList<QAction*>() : window()->actions();
    extra += actions();
    if (!extra.isEmpty()) {
        menu->addSeparator();
        menu->addActions(extra);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void FieldEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

QVariant FieldEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled && isReadOnly())
        return false;
    return QLineEdit::inputMethodQuery(query);
}

bool FieldEdit::textCutOff() const
{
    return widerThan(QFontMetricsF(font()), text(), textWidth());
}

void FieldEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Back to the start once the user leaves, so a long entry does not show
    // only its tail ("12.75" as "2.75"); a context menu keeps the place.
    if (event->reason() != Qt::PopupFocusReason)
        setCursorPosition(0);
}

void FieldEdit::markPartReadText(const QString& unit)
{
    m_unit = unit.toStdString();
    if (!m_marking) {
        m_marking = true;
        connect(this, &QLineEdit::textChanged, this, &FieldEdit::updateReading);
    }
    updateReading();
}

void FieldEdit::updateReading()
{
    // Reads only as far as the number and what follows it; no text is measured.
    const QString remark = QString::fromStdString(ohm::readingRemark(text().toStdString(), m_unit));
    if (remark == m_remark)
        return;
    m_remark = remark;
    showMarks();
}

void FieldEdit::markReset(const QString& notice)
{
    if (notice == m_resetNotice)
        return;
    m_resetNotice = notice;
    showMarks();
}

void FieldEdit::clearResetMark()
{
    if (m_resetNotice.isEmpty())
        return;
    m_resetNotice.clear();
    showMarks();
}

void FieldEdit::showMarks()
{
    QStringList lines;
    for (const QString& line : {m_remark, m_resetNotice})
        if (!line.isEmpty())
            lines << line;
    // The line quotes what was typed: shown as those characters, never as markup.
    setToolTip(lines.isEmpty() ? QString()
                               : Qt::convertFromPlainText(lines.join(QLatin1Char('\n')), Qt::WhiteSpaceNormal));
    update();
}

void FieldEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!m_remark.isEmpty() || !m_resetNotice.isEmpty()) {
        // Along the bottom inside the frame, under the text.
        const QRect contents = contentsArea();
        QPainter painter(this);
        painter.fillRect(QRect(contents.left(), contents.bottom() + 1 - kPartReadLine, contents.width(), kPartReadLine),
                         kPartReadColor);
    }
    if (hasFocus() || !textCutOff())
        return;
    // Mark the hidden end with three dots after the last letter that still
    // shows whole (the field shows its start when not being edited), so no
    // digit is shown cut in half.
    const QRect contents = contentsArea();
    constexpr int kMarkWidth = 7;
    const QFontMetricsF fm(font());
    const qreal room = textWidth() - kMarkWidth;
    qsizetype whole = 0;
    while (whole < text().size() && fm.horizontalAdvance(text().left(whole + 1)) <= room)
        ++whole;
    const qreal start = contents.left() + textMargins().left() + kInnerMargin
                        + fm.horizontalAdvance(text().left(whole));
    const QRectF mark(start, contents.top(), contents.right() + 1 - start, contents.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(mark, palette().color(QPalette::Base));
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Text));
    const qreal baseline = contents.top() + (contents.height() + fontMetrics().ascent()) / 2.0 - 1.5;
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(mark.left() + 1.5 + 2 * i, baseline), 0.7, 0.7);
}

void FieldEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    fitText();
}

void FieldEdit::fitText()
{
    // A text that cannot fit even at the tightest spacing keeps the normal one.
    const int available = textWidth();
    QFont fitted = font();
    const qreal chosen = loosestFittingSpacing([&](qreal spacing) {
                             fitted.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
                             return !widerThan(QFontMetricsF(fitted), text(), available);
                         }).value_or(0);
    if (chosen != font().letterSpacing()) {
        fitted.setLetterSpacing(QFont::AbsoluteSpacing, chosen);
        setFont(fitted);
    }
}

} // namespace ohm
