// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for the start-up benchmark: a bare Qt 6 Widgets window of
// Ohmbrel's size holding the same number of labels, text fields, push buttons
// and radio buttons with the same Japanese texts, in a tab widget of four
// pages, with the same style and the same font request, and nothing else:
// plain widgets, placed absolutely, no handlers.

#include "reference_controls.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTabWidget>

namespace {

// The generated tables are in logical pixels, rounded from twips as the window rounds them.
QRect rectOf(const ref::Control& c, int dy = 0)
{
    return QRect(c.left, std::max(0, c.top - dy), c.width, c.height);
}

QWidget* make(const ref::Control& c, QWidget* parent)
{
    const QString text = QString::fromUtf8(c.text);
    switch (c.kind) {
    case 'L': {
        auto* label = new QLabel(text, parent);
        label->setWordWrap(c.wordWrap);
        return label;
    }
    case 'T':
        return new QLineEdit(text, parent);
    case 'B':
        return new QPushButton(text, parent);
    default:
        return new QRadioButton(parent);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Droid Sans Fallback")});
    font.setPixelSize(12);
    QApplication::setFont(font);
    QFont fieldFont = font;
    fieldFont.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                           QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Droid Sans Fallback")});
    QApplication::setFont(fieldFont, "QLineEdit");

    QWidget window;
    window.setWindowTitle(QStringLiteral("Reference"));
    window.setFixedSize(ref::kClientWidth, ref::kClientHeight);

    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(ref::kContainer[0], ref::kContainer[1], ref::kContainer[2], ref::kContainer[3]);
    QWidget* pages[std::size(ref::kPageCaptions)];
    for (std::size_t i = 0; i < std::size(ref::kPageCaptions); ++i) {
        pages[i] = new QWidget;
        tabs->addTab(pages[i], QString::fromUtf8(ref::kPageCaptions[i]));
    }
    // The tables place controls from the container's corner; a page starts
    // below the tab strip.
    constexpr int kStrip = 23;
    for (const ref::Control& c : ref::kControls)
        make(c, pages[c.page])->setGeometry(rectOf(c, kStrip));
    make(ref::kCredit, &window)->setGeometry(rectOf(ref::kCredit));

    window.show();
    return app.exec();
}
