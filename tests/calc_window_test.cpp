// SPDX-License-Identifier: GPL-3.0-or-later
// The window itself: caption, size, page container, credit line, icon, where
// every control sits, whether its text shows whole, and page switching.
#include "support/window_driver.h"

#include "blocks/pages.h"
#include "shell/app_icon.h"
#include "shell/caption.h"
#include "shell/field_edit.h"
#include "shell/twips.h"

#include <QFontInfo>
#include <QLabel>
#include <QTabBar>

using namespace ohm;
using ohm::test::WindowDriver;

class CalcWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepare(); }

    void captionSizeAndContainer();
    void creditLine();
    void icon();
    void themeIcon_data();
    void themeIcon();
    void uiFontIsJapanese();
    void controlsAtTheirRectangles_data();
    void controlsAtTheirRectangles();
    void everyControlAsDrawn();
    void controlsShowAboveTheTabStrip();
    void everyTextShowsWhole();
    void captionTextsKeepClear();
    void spacesGiveWayBeforeLetters();
    void captionTakesANewText();
    void pagesShowTheirOwnControls();
    void textSurvivesPageSwitches();
    void readOnlyFieldRefusesTyping();
    void radioCaptionClickChecksItsButton();
    void hiddenPagesFollowTheFirstFrame();
    void hiddenPageBuiltWhenWanted_data();
    void hiddenPageBuiltWhenWanted();
};

void CalcWindowTest::captionSizeAndContainer()
{
    WindowDriver ui;
    CalcWindow& w = ui.window();
    QCOMPARE(w.windowTitle(), QStringLiteral("Ohmbrel"));
    QCOMPARE(w.size(), QSize(347, 267)); // 5205 × 4005 twips
    QCOMPARE(w.minimumSize(), w.maximumSize());

    PageContainer* pages = ui.find<PageContainer>(QStringLiteral("SSTab1"));
    QCOMPARE(pages->geometry(), QRect(16, 8, 315, 244)); // 240, 120, 4725, 3660 twips
    const QStringList captions{QStringLiteral("照度計算"), QStringLiteral("電圧降下"), QStringLiteral("動力・電線"),
                               QStringLiteral("集合住宅")};
    QCOMPARE(pages->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(pages->tabBar()->tabText(i), captions[i]);
    QCOMPARE(pages->currentPage(), 0);
    // The tab strip is never taller than its nominal 520 twips, and each tab shows its caption whole.
    QVERIFY(pages->tabBar()->height() <= 35);
    int right = 0;
    for (int i = 0; i < captions.size(); ++i) {
        const QRect tab = pages->tabBar()->tabRect(i);
        QVERIFY(tab.left() >= right);
        QVERIFY(tab.width() >= pages->tabBar()->fontMetrics().horizontalAdvance(captions[i]) + 8);
        right = tab.right();
    }
    QVERIFY(right < pages->width());
}

void CalcWindowTest::creditLine()
{
    WindowDriver ui;
    auto* credit = ui.find<QLabel>(QStringLiteral("Label8"));
    QCOMPARE(credit->text(), QStringLiteral("Tallowick"));
    QCOMPARE(credit->parentWidget(), &ui.window()); // outside the page container
    QCOMPARE(credit->geometry(), QRect(256, 256, 73, 17));
    QCOMPARE(credit->palette().color(QPalette::WindowText), QColor(255, 0, 255));
    QVERIFY(credit->isVisible());
}

void CalcWindowTest::icon()
{
    const QImage image = appIconImage();
    QCOMPARE(image.size(), QSize(50, 50));
    QCOMPARE(image.format(), QImage::Format_Grayscale8);
    QCOMPARE(image.depth(), 8);
    // A picture, not a flat plate: several shades of grey.
    QSet<int> shades;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            shades.insert(qGray(image.pixel(x, y)));
    QVERIFY(shades.size() > 8);

    WindowDriver ui;
    QVERIFY(!ui.window().windowIcon().isNull());
    QCOMPARE(ui.window().windowIcon().pixmap(50, 50).size(), QSize(50, 50));
    // The window shows the pixels the build drew: the same picture as the drawing.
    QCOMPARE(ui.window().windowIcon().pixmap(50, 50).toImage().convertToFormat(QImage::Format_Grayscale8), image);
}

void CalcWindowTest::themeIcon_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%d px", size) << size;
}

void CalcWindowTest::themeIcon()
{
    // The same drawing as the window's icon, on a transparent ground: the
    // corners outside the rounded plate let a dark panel show through.
    QFETCH(int, size);
    const QImage image = appIconImage(size, IconGround::Transparent);
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    const int last = size - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    // Where the plate is, it is the window icon's picture (scaled alike).
    const QImage grey = appIconImage(size);
    QCOMPARE(qGray(image.pixel(size / 2, size / 2)), qGray(grey.pixel(size / 2, size / 2)));
    QCOMPARE(qGray(grey.pixel(0, 0)), 255); // the window icon keeps its white ground
}

void CalcWindowTest::uiFontIsJapanese()
{
    WindowDriver ui;
    const QFontInfo info(ui.find(QStringLiteral("Label1"))->font());
    const QStringList wanted{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                             QStringLiteral("Noto Sans CJK JP")};
    QVERIFY2(wanted.contains(info.family()), qPrintable(info.family()));
    QCOMPARE(info.pixelSize(), 12); // 9 points at 96 DPI
}

void CalcWindowTest::controlsAtTheirRectangles_data()
{
    // A few controls pinned to the pixel, in the page container's coordinates.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("Label1") << "Label1" << QRect(16, 40, 49, 17);
    QTest::newRow("Text1") << "Text1" << QRect(128, 40, 49, 18);
    QTest::newRow("Text12") << "Text12" << QRect(256, 208, 41, 18);
    QTest::newRow("Command1") << "Command1" << QRect(16, 184, 49, 17);
    QTest::newRow("Label15") << "Label15" << QRect(184, 208, 73, 17);
}

void CalcWindowTest::controlsAtTheirRectangles()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    WindowDriver ui;
    QWidget* control = ui.find(name);
    QCOMPARE(control->parentWidget(), ui.window().pages());
    QCOMPARE(control->geometry(), rect);
}

void CalcWindowTest::everyControlAsDrawn()
{
    // Every control of every block: its name, kind, start text and rectangle
    // (its twips in logical pixels) exactly as its table draws it.
    WindowDriver ui;
    for (const Block* block : allBlocks()) {
        for (const ControlDef& def : block->controls) {
            const QString name = QString::fromUtf8(def.name.data(), def.name.size());
            const QString text = QString::fromUtf8(def.text.data(), def.text.size());
            QWidget* w = ui.find(name);
            QCOMPARE(w->geometry(), twipsToPixels(def.left, def.top, def.width, def.height));
            switch (def.kind) {
            case ControlKind::Label:
                QCOMPARE(qobject_cast<QLabel*>(w)->text(), text);
                break;
            case ControlKind::TextField:
                QCOMPARE(qobject_cast<QLineEdit*>(w)->text(), text);
                QCOMPARE(qobject_cast<QLineEdit*>(w)->isReadOnly(), def.locked());
                break;
            case ControlKind::Button:
                QCOMPARE(qobject_cast<QPushButton*>(w)->text(), text);
                break;
            case ControlKind::RadioButton:
                QVERIFY(qobject_cast<QRadioButton*>(w));
                QVERIFY(qobject_cast<QRadioButton*>(w)->text().isEmpty());
                break;
            }
        }
    }
}

void CalcWindowTest::controlsShowAboveTheTabStrip()
{
    // Rows that reach up into the tab strip are drawn over it, and every control
    // lies inside the container.
    WindowDriver ui;
    PageContainer* pages = ui.window().pages();
    const QObjectList& stack = pages->children();
    const qsizetype barIndex = stack.indexOf(pages->tabBar());
    for (const Block* block : allBlocks()) {
        for (const ControlDef& def : block->controls) {
            QWidget* w = ui.find(QString::fromUtf8(def.name.data(), def.name.size()));
            QVERIFY2(pages->rect().contains(w->geometry()), def.name.data());
            QVERIFY2(stack.indexOf(w) > barIndex, def.name.data());
        }
    }
}

void CalcWindowTest::everyTextShowsWhole()
{
    // Each caption fits its rectangle in the font it is drawn with: one-line
    // labels in width and height, two-line labels once wrapped; buttons and the
    // start texts of fields inside their frames.
    WindowDriver ui;
    QStringList clipped;
    for (int page : {1, 2, 3})
        ui.openPage(page); // every control has been shown once, as a user sees it
    QVERIFY(!ui.find<Caption>(QStringLiteral("Label1"))->drawnSize().isEmpty());
    for (Caption* caption : ui.window().findChildren<Caption*>()) {
        const QSizeF drawn = caption->drawnSize();
        const QRect box = caption->contentsRect();
        // Whole, and still legible: letters at most a pixel closer, lines as
        // the caption's height allows, hardly narrowed.
        const bool fits = drawn.width() <= box.width() && drawn.height() <= box.height() + 0.5
                          && caption->letterSpacing() >= -1.0 && caption->horizontalScale() >= 0.9
                          && caption->lineCount() <= (caption->wordWrap() ? 2 : 1);
        if (!fits)
            clipped << caption->objectName() + QLatin1Char(' ') + caption->text();
    }
    for (QPushButton* button : ui.window().findChildren<QPushButton*>()) {
        const QFontMetrics fm(button->font());
        if (fm.horizontalAdvance(button->text()) + 4 > button->width() || fm.ascent() > button->height())
            clipped << button->objectName();
    }
    for (FieldEdit* edit : ui.window().findChildren<FieldEdit*>()) {
        const QFontMetricsF fm(edit->font());
        if (fm.horizontalAdvance(edit->text()) > edit->textWidth() || edit->letterSpacing() < -1.0
            || fm.height() > edit->height())
            clipped << edit->objectName() + QLatin1Char(' ') + edit->text();
    }
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
}

void CalcWindowTest::captionTextsKeepClear()
{
    // Page by page, at whatever scale the run has (a second run sets one):
    // each caption's text as drawn lies inside its rectangle and keeps at least
    // a pixel from every field, button and radio button and from every other
    // caption's text, wherever the rectangles themselves overlap.
    WindowDriver ui;
    for (int page : {1, 2, 3})
        ui.openPage(page);
    QStringList touching;
    for (const Page& page : allPages()) {
        QList<QPair<QString, QRectF>> texts, controls;
        for (const Block* block : page.blocks)
            for (const ControlDef& def : block->controls) {
                const QString name = QString::fromUtf8(def.name.data(), def.name.size());
                QWidget* w = ui.find(name);
                if (auto* caption = qobject_cast<Caption*>(w)) {
                    const QRectF text(caption->geometry().topLeft() + caption->contentsRect().topLeft(),
                                      caption->drawnSize());
                    if (!QRectF(caption->geometry()).contains(text))
                        touching << name + QStringLiteral(" outside its rectangle");
                    texts.append({name, text});
                } else {
                    controls.append({name, QRectF(w->geometry())});
                }
            }
        const auto meets = [](const QRectF& a, const QRectF& b) { return a.adjusted(-1, -1, 1, 1).intersects(b); };
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (const auto& [name, rect] : controls)
                if (meets(texts[i].second, rect))
                    touching << texts[i].first + QStringLiteral(" meets ") + name;
            for (qsizetype j = i + 1; j < texts.size(); ++j)
                if (meets(texts[i].second, texts[j].second))
                    touching << texts[i].first + QStringLiteral(" meets ") + texts[j].first;
        }
    }
    QVERIFY2(touching.isEmpty(), qPrintable(touching.join(QStringLiteral(", "))));
}

void CalcWindowTest::spacesGiveWayBeforeLetters()
{
    // A caption too wide for its rectangle that has a space to give (the
    // full-width one of page 4's 「ｘ　戸数」) fits by narrowing it: its
    // letters keep their spacing and their shapes, as its neighbours' do.
    WindowDriver ui;
    ui.openPage(3);
    QStringList squeezed;
    int fittedBySpaces = 0;
    for (Caption* caption : ui.window().findChildren<Caption*>()) {
        if (!caption->text().contains(u'　'))
            continue;
        const QFontMetricsF fm(caption->font());
        const bool tooWide = fm.horizontalAdvance(caption->text()) > caption->contentsRect().width();
        fittedBySpaces += tooWide;
        if (caption->letterSpacing() != 0 || caption->horizontalScale() != 1
            || caption->drawnSize().width() > caption->contentsRect().width())
            squeezed << QStringLiteral("%1 %2 (spacing %3, scale %4)")
                            .arg(caption->objectName(), caption->text())
                            .arg(caption->letterSpacing())
                            .arg(caption->horizontalScale());
    }
    QVERIFY(fittedBySpaces >= 4);
    QVERIFY2(squeezed.isEmpty(), qPrintable(squeezed.join(QStringLiteral(", "))));
}

void CalcWindowTest::captionTakesANewText()
{
    // A caption already drawn and fitted draws a later text as a caption made
    // with that text would: laid out afresh and fitted again.
    const QString first = QStringLiteral("長さ");
    const QString wide = QStringLiteral("許容電流"); // four 12-pixel letters in a 46-pixel box
    const auto drawn = [](Caption& caption) { return caption.grab().toImage(); };
    Caption caption(first, false);
    caption.resize(46, 17);
    caption.show(); // its pending resize delivered, as on a page
    QVERIFY(QTest::qWaitForWindowExposed(&caption));
    const QImage before = drawn(caption);
    QCOMPARE(caption.letterSpacing(), 0.0);

    caption.setText(wide);
    Caption fresh(wide, false);
    fresh.resize(46, 17);
    const QImage after = drawn(caption);
    QCOMPARE(after, drawn(fresh));
    QVERIFY(after != before);
    QVERIFY(caption.letterSpacing() < 0);
    QCOMPARE(caption.drawnSize(), fresh.drawnSize());
    QVERIFY(caption.drawnSize().width() <= 46);

    caption.setText(first);
    QCOMPARE(drawn(caption), before);
    QCOMPARE(caption.letterSpacing(), 0.0);
}

void CalcWindowTest::pagesShowTheirOwnControls()
{
    WindowDriver ui;
    for (int page = 0; page < ui.window().pages()->count(); ++page) {
        ui.openPage(page);
        QCOMPARE(ui.window().pages()->currentPage(), page);
        for (const Block* block : allBlocks())
            for (const ControlDef& def : block->controls)
                QCOMPARE(ui.find(QString::fromUtf8(def.name.data(), def.name.size()))->isVisible(),
                         pageIndexOf(*block) == page);
        QVERIFY(ui.find(QStringLiteral("Label8"))->isVisible());
    }
}

void CalcWindowTest::textSurvivesPageSwitches()
{
    WindowDriver ui;
    ui.type(QStringLiteral("Text2"), QStringLiteral("7.25"));
    ui.type(QStringLiteral("Text7"), QStringLiteral("abc"));
    for (int page : {3, 1, 2, 0, 3, 0})
        ui.openPage(page);
    QCOMPARE(ui.text(QStringLiteral("Text2")), QStringLiteral("7.25"));
    QCOMPARE(ui.text(QStringLiteral("Text7")), QStringLiteral("abc"));
}

void CalcWindowTest::readOnlyFieldRefusesTyping()
{
    WindowDriver ui;
    ui.type(QStringLiteral("Text5"), QStringLiteral("99"));
    QCOMPARE(ui.text(QStringLiteral("Text5")), QStringLiteral("0"));
    // Nor does it take text committed by an input method, which an editable field takes.
    for (const char* field : {"Text5", "Text4"}) {
        QLineEdit* edit = ui.find<QLineEdit>(QString::fromLatin1(field));
        QCOMPARE(edit->inputMethodQuery(Qt::ImEnabled).toBool(), !edit->isReadOnly());
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("１９"));
        QApplication::sendEvent(edit, &commit);
    }
    QCOMPARE(ui.text(QStringLiteral("Text5")), QStringLiteral("0"));
    QCOMPARE(ui.text(QStringLiteral("Text4")),
             QStringLiteral("１９0")); // at the cursor, which the program left at the start
    // ... but the program still sets it.
    ui.click(QStringLiteral("Command1"));
    QCOMPARE(ui.text(QStringLiteral("Text5")), QStringLiteral("0.984848484848485"));
}

void CalcWindowTest::hiddenPagesFollowTheFirstFrame()
{
    // The first page is there with the window; the hidden ones are built once
    // its first frame is drawn, whole and in their places.
    CalcWindow window;
    QVERIFY(window.findChild<QLineEdit*>(QStringLiteral("Text1")));
    QVERIFY(!window.findChild<QLineEdit*>(QStringLiteral("Text13")));
    QVERIFY(!window.pagesBuilt());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.pagesBuilt());
    auto* current = window.findChild<QLineEdit*>(QStringLiteral("Text13"));
    QVERIFY(current);
    QCOMPARE(current->text(), QStringLiteral("150"));
    QVERIFY(!current->isVisible());
    QCOMPARE(window.pages()->currentPage(), 0);
}

void CalcWindowTest::hiddenPageBuiltWhenWanted_data()
{
    QTest::addColumn<bool>("byTab"); // else by asking for its sheet
    QTest::newRow("a tab clicked before the first frame") << true;
    QTest::newRow("its sheet asked for before the first frame") << false;
}

void CalcWindowTest::hiddenPageBuiltWhenWanted()
{
    QFETCH(bool, byTab);
    CalcWindow window;
    window.show(); // no event processed yet: nothing drawn
    QVERIFY(!window.pagesBuilt());
    if (byTab) {
        QTabBar* bar = window.pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        QCOMPARE(window.pages()->currentPage(), 2);
        auto* motors = window.findChild<QLineEdit*>(QStringLiteral("Text19"));
        QVERIFY(motors);
        QVERIFY(motors->isVisible());
        QCOMPARE(motors->text(), QStringLiteral("15.7"));
        QVERIFY(!window.findChild<QLineEdit*>(QStringLiteral("Text1"))->isVisible());
    } else {
        QVERIFY(QString::fromStdString(window.pageSheet(2).text()).contains(QStringLiteral("15.7")));
    }
    QVERIFY(window.pagesBuilt());
}

void CalcWindowTest::radioCaptionClickChecksItsButton()
{
    // The drawing gives a radio button no room for its caption, the label
    // beside it: a click on that label checks the button and takes the focus
    // there, as a click on the button does.
    WindowDriver ui;
    ui.openPage(2);
    const auto checked = [&ui] {
        QStringList out;
        for (const char* name : {"Option4", "Option5", "Option6"})
            if (ui.find<QRadioButton>(QString::fromLatin1(name))->isChecked())
                out << QString::fromLatin1(name);
        return out;
    };
    QCOMPARE(checked(), QStringList{});
    ui.click(QStringLiteral("Label41")); // CVT
    QCOMPARE(checked(), QStringList{QStringLiteral("Option5")});
    QCOMPARE(QApplication::focusWidget(), ui.find(QStringLiteral("Option5")));
    ui.click(QStringLiteral("Label46")); // IV
    QCOMPARE(checked(), QStringList{QStringLiteral("Option6")});
    ui.click(QStringLiteral("Label40")); // CV
    QCOMPARE(checked(), QStringList{QStringLiteral("Option4")});
    ui.click(QStringLiteral("Command4"));
    QCOMPARE(ui.text(QStringLiteral("Text23")), QStringLiteral("105")); // CV, 60 sq

    // A caption that names no button (ケーブル) checks nothing; a right click checks nothing.
    ui.click(QStringLiteral("Label39"));
    QCOMPARE(checked(), QStringList{QStringLiteral("Option4")});
    QWidget* cvt = ui.find(QStringLiteral("Label41"));
    QTest::mouseClick(cvt, Qt::RightButton, {}, cvt->rect().center());
    QCOMPARE(checked(), QStringList{QStringLiteral("Option4")});

    // On page 2 the wiring captions do the same; the other group keeps its choice.
    ui.openPage(1);
    ui.click(QStringLiteral("Label18")); // 1φ2W
    QVERIFY(ui.find<QRadioButton>(QStringLiteral("Option3"))->isChecked());
    QVERIFY(!ui.find<QRadioButton>(QStringLiteral("Option1"))->isChecked());
    QCOMPARE(checked(), QStringList{QStringLiteral("Option4")});
}

QTEST_MAIN(CalcWindowTest)
#include "calc_window_test.moc"
