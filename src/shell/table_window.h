// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables a block applies, in a window of their own: each as a real table
// with the row the block's inputs select highlighted, selected (so a screen
// reader reads it as the selected row) and scrolled to, and any note on an
// input beyond the table above it. It only renders what blocks/ builds.
// F1 or Esc in it closes it.

#include <QWidget>

class QVBoxLayout;

namespace ohm {

struct BlockTables;

class TableWindow : public QWidget {
    Q_OBJECT
public:
    explicit TableWindow(QWidget* parent = nullptr);

    // Replaces what the window shows; the title becomes "表 — " and the heading.
    void showTables(const BlockTables& tables);
    // Shows and raises the window; the keyboard stays where it is.
    void present();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize frameExtent() const;
    void moveOnScreen(QPoint at);

    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout;
};

} // namespace ohm
