// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text field drawn for a rectangle a few pixels narrower than today's faces
// need. When its text would not fit, its letter spacing is tightened (at most
// a pixel a letter) so that short figures such as "32.76" show whole. A text
// too long even then shows from its start whenever the field is not being
// edited (set by the program, or after the user leaves it), so no digit at
// the front is hidden, and an ellipsis at the right end says that more follows.
// An input can mark a text that is not wholly the number it reads as.

#include <QLineEdit>

#include <string>

namespace ohm {

class FieldEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FieldEdit(const QString& text, QWidget* parent = nullptr);

    // The width available to the text inside the frame and margins.
    int textWidth() const;
    qreal letterSpacing() const { return font().letterSpacing(); }

    // Sets the text as the program does: the field shows its start.
    void setShownText(const QString& text);
    // True when the text is wider than the field, so its end is out of sight.
    bool textCutOff() const;
    // Fits the text to the current width; runs on every text change and on
    // every resize, including the pending one a field gets when first shown.
    void fitText();

    // From now on, marks a text that is not wholly the number it reads as
    // ("5,200" reads as 5, "abc" as 0): a thin amber line along the bottom of
    // the field, inside its frame, and a tooltip that says how it was read.
    // The unit the page prints beside the field may follow the number ("8 sq").
    // The mark follows every change of the text; the tooltip is the field's own.
    void markPartReadText(const QString& unit);
    // The tooltip's line; empty when the text reads whole or nothing is marked.
    QString readingRemark() const { return m_remark; }

    // A reset rule set the field to 0 (blocks/reset_rules.h): the same amber
    // line as a text read in part, and `notice` in the tooltip
    // (「間口 X を変えたので 0 に戻しました」), until the text next changes.
    void markReset(const QString& notice);
    void clearResetMark();
    QString resetNotice() const { return m_resetNotice; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The standard menu, followed by the actions added to the field's window
    // and then those added to the field.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A read-only field refuses input-method text too, not just key presses.
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // Inside the frame, as the style lays it out.
    QRect contentsArea() const;
    void updateReading();
    // The tooltip and the line from both marks.
    void showMarks();

    bool m_marking = false;
    std::string m_unit;
    QString m_remark;
    QString m_resetNotice;
};

} // namespace ohm
