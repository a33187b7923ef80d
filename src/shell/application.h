// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Application-wide look: the style and the UI font the layout was drawn for.

#include <QtGlobal>

class QApplication;
class QFont;

namespace ohm {

// The layout was drawn for a 9-point Japanese UI font at 96 DPI, i.e. 12
// logical pixels. Families are tried in order; the first two are compact
// gothic faces whose line height fits the 17-pixel rows.
QFont uiFont();
// The font of text fields: the same size, with fixed-width digits.
QFont fieldFont();
// The font of the calculator's fields, which show figures: fieldFont, drawn
// without smoothing on a screen of about one device pixel per logical pixel,
// so that the decimal point is a clear dot.
QFont figureFont(qreal devicePixelRatio);

// Qt's own texts (a field's context menu, every dialog) in Japanese like the
// window, whatever the locale: Qt's qtbase_ja.qm from a translations folder
// beside the program, else from Qt's translations folder. Without either the
// texts stay English.
void loadQtTranslation(QApplication& app);

// Fusion everywhere, so the absolute layout looks the same on every desktop,
// unless the user asked for a style (-style or QT_STYLE_OVERRIDE).
// Also loads Qt's Japanese texts (loadQtTranslation).
void prepareApplication(QApplication& app, bool userChoseStyle = false);

} // namespace ohm
