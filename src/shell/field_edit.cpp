#include "shell/field_edit.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QStyleOptionFrame>

namespace ohm {
namespace {

constexpr qreal kSpacingStep = 0.25;
constexpr qreal kTightestSpacing = -1.0;
constexpr int kInnerMargin = 2; // QLineEdit's own margin on each side of the text

} // namespace

FieldEdit::FieldEdit(const QString& text, QWidget* parent)
    : QLineEdit(parent)
{
    // The start text is fitted by the resize event the field gets when first
    // shown; later texts as they are set, before any handler runs (this
    // connection comes before the handlers').
    setShownText(text);
    connect(this, &QLineEdit::textChanged, this, &FieldEdit::fitText);
}

int FieldEdit::textWidth() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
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
    if (!actions().isEmpty()) {
        menu->addSeparator();
        menu->addActions(actions());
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
    qreal chosen = 0;
    for (qreal spacing = 0; spacing >= kTightestSpacing; spacing -= kSpacingStep) {
        fitted.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        if (QFontMetricsF(fitted).horizontalAdvance(text()) <= available) {
            chosen = spacing;
            break;
        }
    }
    if (chosen != font().letterSpacing()) {
        fitted.setLetterSpacing(QFont::AbsoluteSpacing, chosen);
        setFont(fitted);
    }
}

} // namespace ohm
