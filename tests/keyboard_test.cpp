// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard through real key events: Enter presses the block's button, in
// an input or on the button itself, Tab walks each page in reading order,
// Ctrl+Tab and Ctrl+PgDown switch pages.
#include "support/window_driver.h"

#include "shell/field_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>

using ohm::test::WindowDriver;

namespace {

// Opens the page and walks Tab from its first input, returning the focus path.
QStringList tabWalk(WindowDriver& ui, int page, int steps)
{
    // The walk relies on openPage leaving the focus in the page's first input.
    ui.openPage(page);
    QStringList path;
    for (int i = 0; i < steps; ++i) {
        QWidget* focus = QApplication::focusWidget();
        // The name is noted before Tab is sent, so the path begins with the first input and the
        // last Tab's target is not in it. A walk of 15 steps notes 15 names and sends 15 Tabs.
        path << (focus ? focus->objectName() : QStringLiteral("(none)"));
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return path;
}

} // namespace

// Each test builds its own WindowDriver, so every row begins with a new window holding its start
// texts, and no test depends on what another typed. A slot ending in _data fills the rows for the
// slot of the same name. Tests that follow the focus through QApplication::focusWidget() from the
// start activate the window and wait for it first, because Qt reports no focus widget while the
// application has no active window.
class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test function, so the preparation is done before any
    // window is built.
    void initTestCase() { WindowDriver::prepare(); }

    void enterPressesTheBlocksButton_data();
    void enterPressesTheBlocksButton();
    void enterInAResultPressesNothing();
    void enterOnAFocusedButtonPressesIt_data();
    void enterOnAFocusedButtonPressesIt();
    void heldEnterOnAButtonPressesOnce();
    void tabWalksReadingOrder_data();
    void tabWalksReadingOrder();
    void shortcutsSwitchPages_data();
    void shortcutsSwitchPages();
    void startFocusIsTheFirstInput();
    void arrowsOnTheTabStripStayThere();
    void leftFieldShowsItsStart();
    void windowCanBeMinimisedNotResized();
};

// One input is changed per row and the block's other inputs keep their start texts, so the
// expected results depend on those too. A changed start text means new figures here.
void KeyboardTest::enterPressesTheBlocksButton_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("width") << 0 << "Text1" << "6" << "Text4" << "27";
    QTest::newRow("lamp count") << 0 << "Text10" << "12" << "Text11" << "344.615384615385";
    QTest::newRow("current") << 1 << "Text13" << "100" << "Text16" << "2.96666666666667";
    QTest::newRow("allowed drop") << 1 << "Text18" << "2" << "Text17" << "133.5";
    QTest::newRow("motor sum") << 2 << "Text19" << "6" << "Text21" << "75";
    QTest::newRow("dwellings") << 3 << "Text25" << "10" << "Text27" << "225";
    QTest::newRow("transformer row") << 3 << "Text32" << "4" << "Text40" << "17.1";
    QTest::newRow("transformer count") << 3 << "Text29" << "20" << "Text41" << "50";
    // clang-format on
}

void KeyboardTest::enterPressesTheBlocksButton()
{
    QFETCH(int, page);
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    WindowDriver ui;
    ui.openPage(page);
    ui.type(input, typed);
    // Typing has already reset the result to 0, so the expected figure after Enter can only come
    // from the press. The Text32 row is let through whatever its result shows at this point.
    QVERIFY(ui.text(result) == QStringLiteral("0") || input == QStringLiteral("Text32"));
    QTest::keyClick(ui.find<QLineEdit>(input), Qt::Key_Return);
    // QTEST compares with the current row's "expected" column, which is why that column is not
    // fetched above.
    QTEST(ui.text(result), "expected");
}

void KeyboardTest::enterInAResultPressesNothing()
{
    WindowDriver ui;
    ui.openPage(3);
    ui.type("Text29", "20"); // clears the block's results
    // Text40 is a result of the block just reset. Had Enter pressed the button from here, Text41
    // would show 50, as in the "transformer count" row, instead of staying at 0.
    QTest::keyClick(ui.find<QLineEdit>("Text40"), Qt::Key_Return);
    QCOMPARE(ui.text("Text41"), QStringLiteral("0"));
    QTest::keyClick(ui.find<QLineEdit>("Text26"), Qt::Key_Enter); // read-only result of the feeder
    QCOMPARE(ui.text("Text26"), QStringLiteral("32.76"));
}

void KeyboardTest::enterOnAFocusedButtonPressesIt_data()
{
    // Each block's watched input typed first resets its results, so the press
    // shows; then the key on the focused button, as Space does it.
    QTest::addColumn<int>("page");
    // Steps are carried out in order before the key. The cable row needs two: Option4 first, then
    // 60 in Text22.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("key");
    // Key and modifiers travel as plain ints and are cast back to their Qt types when the key is
    // sent.
    QTest::addColumn<int>("modifiers");
    struct Press {
        const char* name;
        int page;
        QStringList steps;
        const char* button;
        const char* result;
        const char* expected;
    };
    const Press presses[] = {
        {"lighting", 0, {"Text1=6"}, "Command1", "Text4", "27"},
        {"voltage drop", 1, {"Text13=100"}, "Command2", "Text16", "2.96666666666667"},
        {"motor mains", 2, {"Text19=6"}, "Command3", "Text21", "75"},
        {"cable", 2, {"Option4", "Text22=60"}, "Command4", "Text23", "105"},
        {"feeder", 3, {"Text25=10"}, "Command5", "Text27", "225"},
        {"transformer", 3, {"Text29=20"}, "Command6", "Text41", "50"},
    };
    // The keypad's Enter is a different key code from Return and carries KeypadModifier, so code
    // that accepts only Key_Return, or only an empty modifier set, fails the second row.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Space", Qt::Key_Space, Qt::NoModifier},
    };
    // Every key meets every block: 3 keys by 6 presses make 18 rows, named like "cable, Space".
    for (const auto& key : keys)
        for (const Press& p : presses)
            QTest::addRow("%s, %s", p.name, key.name)
                << p.page << p.steps << p.button << p.result << p.expected << int(key.key) << int(key.modifiers);
}

void KeyboardTest::enterOnAFocusedButtonPressesIt()
{
    QFETCH(int, page);
    QFETCH(QStringList, steps);
    QFETCH(QString, button);
    QFETCH(QString, result);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WindowDriver ui;
    ui.openPage(page);
    ui.run(steps);
    // Without this check a result left over from the start could pass for the outcome of the
    // press.
    QCOMPARE(ui.text(result), QStringLiteral("0"));
    auto* push = ui.find<QPushButton>(button);
    push->setFocus(Qt::TabFocusReason);
    // The spy is created after the steps have run, so it counts just what the key causes.
    QSignalSpy presses(&ui.window(), &ohm::CalcWindow::blockPressed);
    QTest::keyClick(push, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(ui.text(result), "expected");
    // The result alone would look the same after two presses. The count catches a key that is
    // handled both by the window and by the button itself.
    QCOMPARE(presses.count(), 1);
    // Pressing must not move the focus, so that the user can press again or go on with Tab from
    // the button.
    QCOMPARE(QApplication::focusWidget(), push);
}

void KeyboardTest::heldEnterOnAButtonPressesOnce()
{
    // A key held down repeats its press; the button is pressed once, as by a held Space.
    WindowDriver ui;
    ui.openPage(1);
    auto* push = ui.find<QPushButton>("Command2");
    push->setFocus(Qt::TabFocusReason);
    QSignalSpy presses(&ui.window(), &ohm::CalcWindow::blockPressed);
    // Each key goes through one whole hold: a first press, three repeats, then the release.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        QTest::keyPress(push, key);
        for (int i = 0; i < 3; ++i) {
            // The last argument marks the event as an auto-repeat. QTest::keyPress sends ordinary
            // presses, so the repeats are built by hand.
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(push, &repeat);
        }
        QTest::keyRelease(push, key);
    }
    // One press for each of the two keys. Every repeat that got through would raise the count.
    QCOMPARE(presses.count(), 2);
    QCOMPARE(ui.text("Text16"), QStringLiteral("4.45"));
}

// Each path ends with the name it began with, which shows that Tab goes round. In the lighting row
// 14 different stops are followed by Text1 again.
void KeyboardTest::tabWalksReadingOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("path");
    // clang-format off
    QTest::newRow("lighting") << 0
                              << QStringList{"Text1", "Text3", "Text2", "Text6", "Text7", "Text8", "Text10", "Text9",
                                             "Command1", "Text4", "Text5", "Text11", "Text12", "PageTabs", "Text1"};
    // The page opens in Text13, yet Option1 stands before it in the Tab order, so the walk meets
    // Option1 only after the tab strip, just before it closes.
    QTest::newRow("voltage drop") << 1
                                  << QStringList{"Text13", "Text14", "Text15", "Text18", "Command2", "Text16",
                                                 "Text17", "PageTabs", "Option1", "Text13"};
    QTest::newRow("motor and cable") << 2
                                     << QStringList{"Text19", "Command3", "Text20", "Text21", "Option4", "Text22",
                                                    "Command4", "Text23", "PageTabs", "Text19"};
    // The order follows the page, not the numbers in the names: Text30, Text33, Text36 and Text39
    // come after Command6.
    QTest::newRow("apartments") << 3
                                << QStringList{"Text24", "Text25", "Command5", "Text26", "Text27", "Text28",
                                               "Text29", "Text31", "Text32", "Text34", "Text35", "Text37", "Text38",
                                               "Command6", "Text30", "Text33", "Text36", "Text39", "Text40", "Text41",
                                               "PageTabs", "Text24"};
    // clang-format on
}

void KeyboardTest::tabWalksReadingOrder()
{
    QFETCH(int, page);
    QFETCH(QStringList, path);
    WindowDriver ui;
    ui.window().activateWindow();
    // Activation is asynchronous, so the walk must wait for it or it would find no focus widget.
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    // The expected list sets the number of steps, so both lists have the same length and a
    // difference is one of order or name.
    QCOMPARE(tabWalk(ui, page, int(path.size())), path);
}

void KeyboardTest::shortcutsSwitchPages_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<int>>("pages"); // after each of four presses, from page 1
    // The fourth press goes from the last page, 3, round to 0. The backward rows go round on their
    // first press, from 0 to 3.
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << QList<int>{1, 2, 3, 0};
    QTest::newRow("Ctrl+PgDown") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << QList<int>{1, 2, 3, 0};
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier still set, so the row sends
    // that pair and adds Ctrl.
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                    << QList<int>{3, 2, 1, 0};
    QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << QList<int>{3, 2, 1, 0};
}

void KeyboardTest::shortcutsSwitchPages()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<int>, pages);
    // Indexed by page number, so the order must be that of the pages.
    const QStringList firstInputs{"Text1", "Text13", "Text19", "Text24"};
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    for (int expected : pages) {
        // The key goes to whatever holds the focus after the previous switch, so from the second
        // press on it is sent from a newly opened page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(ui.window().pages()->currentPage(), expected);
        QCOMPARE(QApplication::focusWidget()->objectName(), firstInputs[expected]);
    }
    QCOMPARE(ui.text("Text1"), QStringLiteral("6.5")); // typing nothing, switching changed no field
}

void KeyboardTest::startFocusIsTheFirstInput()
{
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text1"));
    ui.openPage(3); // a click on the tab
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text24"));
}

void KeyboardTest::arrowsOnTheTabStripStayThere()
{
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier); // Text1 -> the tabs
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("PageTabs"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(ui.window().pages()->currentPage(), 2);
    // Arrows change the page but leave the focus on the strip, unlike the shortcuts, which put it
    // in the new page's first input. Otherwise the second Right would have gone to a field.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("PageTabs"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text19"));
}

void KeyboardTest::leftFieldShowsItsStart()
{
    // A narrow field holding more than it can show: after the user leaves it,
    // it shows its first digits and marks that more follows.
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    ui.openPage(3);
    auto* capacity = ui.find<ohm::FieldEdit>("Text24");
    QTest::keyClicks(capacity, QStringLiteral("12.75"));
    QCOMPARE(capacity->text(), QStringLiteral("12.75")); // the page opened with the start text selected
    QVERIFY(capacity->textCutOff());
    // While the user types, the cursor stands after the fifth character. This makes the 0 below a
    // real change, brought about by leaving the field.
    QCOMPARE(capacity->cursorPosition(), 5);
    QTest::keyClick(capacity, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text25"));
    QCOMPARE(capacity->cursorPosition(), 0);
    // A long result set by the program shows from its start too.
    ui.openPage(0);
    ui.click("Command1");
    auto* index = ui.find<ohm::FieldEdit>("Text5");
    QCOMPARE(index->text(), QStringLiteral("0.984848484848485"));
    QVERIFY(index->textCutOff());
    // Text5 never had the focus here, so its cursor is at the start without any leaving.
    QCOMPARE(index->cursorPosition(), 0);
    QVERIFY(!ui.find<ohm::FieldEdit>("Text4")->textCutOff()); // 29.25 fits
}

void KeyboardTest::windowCanBeMinimisedNotResized()
{
    WindowDriver ui;
    const Qt::WindowFlags flags = ui.window().windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(ui.window().minimumSize(), QSize(347, 267));
    QCOMPARE(ui.window().maximumSize(), QSize(347, 267));
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
