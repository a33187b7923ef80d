// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report window's list of entries (ReportModel's view): a title, a
// heading or a note written across its row, an entry's sheet rows standing in
// from its title, names edited in place, items moved by dragging their rows.

#include <QTreeView>
#include <QValidator>

#include <functional>

namespace ohm {

class ReportView : public QTreeView {
public:
    explicit ReportView(QWidget* parent);

    // A cell's options as the list paints it: its font, its style's margins.
    QStyleOptionViewItem cellOption() const;

    // Called with the dragged item and the place (from 0, the count for the
    // end) before which it was dropped.
    std::function<void(int item, int before)> dropped;
    // Called with the entry whose fold mark (before its title) was clicked.
    std::function<void(int entry)> foldToggled;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Whether the point (on the viewport) is on a title's fold mark.
    bool onFoldMark(const QPoint& at) const;
    // The item a drag from this list carries, or -1.
    int carried(const QDropEvent* event) const;
};

// Keeps a head field's text as the report keeps it, so that the field shows
// what the pages and the copy will: no control characters, pasted or typed,
// and no more than kHeadFieldLength units. What went in ends at the cursor, so
// a paste or a key beyond the limit loses its own end, not the field's. The
// head fields and the name editor of the list use it.
class HeadFieldValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    // Whether a text was cut since the last call.
    bool takeCut();

private:
    mutable bool m_cut = false;
};

} // namespace ohm
