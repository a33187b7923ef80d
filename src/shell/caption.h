// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A static caption drawn inside its fixed rectangle, less the margins that
// keep it clear of a neighbour the rectangle runs into. The layout was drawn
// for a UI font a little narrower than today's Japanese faces, so a caption
// that would not fit is fitted: first the spaces of a one-line caption are
// narrowed (down to a quarter of the font's em), then its letter spacing is tightened (never
// by more than a pixel a letter), then, for a two-line caption, its lines are
// set by their ink rather than their line boxes, and only as a last resort is
// the text narrowed. A one-line caption in a rectangle lower than a line is
// placed by the ink of its glyphs. A caption that fits as it stands is drawn
// exactly as a plain label would draw it.

#include <QLabel>
#include <QTextLayout>

namespace ohm {

class Caption : public QLabel {
    Q_OBJECT
public:
    Caption(const QString& text, bool twoLines, QWidget* parent = nullptr);

    // The fitted text's bounding size as drawn, in this widget's pixels.
    QSizeF drawnSize() const;
    qreal letterSpacing() const;
    qreal horizontalScale() const;
    int lineCount() const;
    // Fits the text to the current rectangle. A new text, a resize or a font
    // change only makes the fit stale; it is redone when the caption is next
    // painted or asked for its fitted size, so captions on hidden pages cost
    // nothing.
    void fit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitWidth(QFont& font, qreal width);
    void narrowSpaces(QFont& font, qreal width);
    void layOut(const QFont& font, qreal width);
    QList<int> lineStarts() const;

    void ensureFitted() const;

    bool m_twoLines;
    bool m_fitted = false;
    QTextLayout m_layout;
    qreal m_spacing = 0;
    qreal m_scale = 1;
    qreal m_lineStep = 0;
    qreal m_textWidth = 0; // of the widest line
    qreal m_top = 0;       // where the first line's box starts (above 0 when set by its ink)
    qreal m_height = 0;    // height of what is drawn
};

} // namespace ohm
