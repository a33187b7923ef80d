// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables a block applies, in a window of their own: each as a real table
// with the row the block's inputs select highlighted, selected (so a screen
// reader reads it as the selected row) and scrolled to, and any note on an
// input beyond the table above it. It only renders what blocks/ builds.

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
    // Moves the window beside another, so both show at once: to its right, or
    // to its left when the screen ends first.
    void placeBeside(const QWidget& other);
    // Shows, raises and activates the window, the keyboard on the highlighted row.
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
