// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the calculator shows while an entry of the report is being revised,
// where the user types: an amber frame around the block being revised, drawn
// behind its controls so that none of them moves, changes size or is covered,
// and a line at the window's foot naming the entry (「修正中: 3 1F 事務室」).
// The window's title says the same (CalcWindow).

#include <QObject>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace ohm {

class ReviseMarks : public QObject {
    Q_OBJECT
public:
    // The frame is a child of `pages` (the page container, in whose
    // coordinates the controls sit), the line one of `window`, in the strip
    // under the pages at `line`.
    ReviseMarks(QWidget& pages, QWidget& window, const QRect& line);

    // Frames `block` (the union of its controls, in the container's
    // coordinates; empty while its page is not showing) and says `text`.
    void show(const QRect& block, const QString& text);
    void hide();

    QWidget* frame() const { return m_frame; }
    QLabel* line() const { return m_line; }

private:
    QWidget* m_frame;
    QLabel* m_line;
};

} // namespace ohm
