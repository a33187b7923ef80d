// SPDX-License-Identifier: GPL-3.0-or-later
// Page 3, lower block, through real input events; the two radio groups.
#include "support/window_driver.h"

using ohm::test::WindowDriver;

// Each window test makes its own WindowDriver, so no typed text or checked button carries over.
// Page numbers count from zero: openPage(2) shows the third page.
class CableAmpacityBlockTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first test creates a window.
    void initTestCase() { WindowDriver::prepare(); }

    void noTypeCheckedWritesNothing();
    void pressShowsEntry_data();
    void pressShowsEntry();
    void checkingAnotherTypeChangesNothingUntilPressed();
    void newSizeResetsResult();
    void radioGroupsAreIndependent();
};

void CableAmpacityBlockTest::noTypeCheckedWritesNothing()
{
    WindowDriver ui;
    ui.openPage(2);
    // The test rests on no type being checked at the start.
    for (const char* radio : {"Option4", "Option5", "Option6"})
        QVERIFY(!ui.find<QRadioButton>(radio)->isChecked());
    // 8 is a size in the table (CV 35, CVT 59, IV 42), so the 0 after the press comes from the
    // missing type, not from a failed lookup.
    ui.type("Text22", "8");
    QCOMPARE(ui.text("Text23"), QStringLiteral("0"));
    ui.click("Command4");
    QCOMPARE(ui.text("Text23"), QStringLiteral("0"));
}

void CableAmpacityBlockTest::pressShowsEntry_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("current");
    // clang-format off
    QTest::newRow("CVT 60") << "Option5" << "60" << "185";
    QTest::newRow("CV 60") << "Option4" << "60" << "105";
    QTest::newRow("IV 60") << "Option6" << "60" << "152";
    QTest::newRow("leading zero") << "Option5" << "060" << "185";
    QTest::newRow("trailing zero") << "Option5" << "60.0" << "185";
    QTest::newRow("with unit") << "Option6" << "60 sq" << "152";
    QTest::newRow("not a size") << "Option5" << "61" << "0";
    // Sizes must match a table entry: 59.9 is neither rounded up to 60 nor taken down to 38.
    QTest::newRow("just below a size") << "Option4" << "59.9" << "0";
    // An empty field reads as 0, which is no table size.
    QTest::newRow("empty") << "Option6" << "" << "0";
    QTest::newRow("largest size") << "Option5" << "250" << "430";
    // clang-format on
}

void CableAmpacityBlockTest::pressShowsEntry()
{
    QFETCH(QString, type);
    QFETCH(QString, size);
    WindowDriver ui;
    ui.openPage(2);
    ui.click(type);
    ui.type("Text22", size);
    // The lookup waits for this press, so type and size must both be set before it.
    ui.click("Command4");
    QTEST(ui.text("Text23"), "current");
}

void CableAmpacityBlockTest::checkingAnotherTypeChangesNothingUntilPressed()
{
    WindowDriver ui;
    ui.openPage(2);
    ui.click("Option4");
    ui.click("Command4");
    // No size is typed here: the field still holds its start value of 60, whose CV entry is 105.
    QCOMPARE(ui.text("Text23"), QStringLiteral("105"));
    ui.click("Option6");
    // IV at 60 is 152, so a lookup made on the click itself would show here.
    QCOMPARE(ui.text("Text23"), QStringLiteral("105"));
    ui.click("Command4");
    QCOMPARE(ui.text("Text23"), QStringLiteral("152"));
}

void CableAmpacityBlockTest::newSizeResetsResult()
{
    WindowDriver ui;
    ui.openPage(2);
    ui.type("Text22", "100");
    QCOMPARE(ui.text("Text23"), QStringLiteral("0"));
    QCOMPARE(ui.text("Text20"), QStringLiteral("22")); // the motor block is untouched
}

// All these buttons have the page container as parent, and Qt makes sibling radio buttons
// exclusive by default. Without separate groups, checking Option5 would uncheck Option2.
void CableAmpacityBlockTest::radioGroupsAreIndependent()
{
    WindowDriver ui;
    ui.openPage(1);
    ui.click("Option2");
    ui.openPage(2);
    ui.click("Option5");
    ui.openPage(1);
    QVERIFY(ui.find<QRadioButton>("Option2")->isChecked());
    // Now the other direction: a change in the first group must leave Option5 checked.
    ui.click("Option3");
    ui.openPage(2);
    QVERIFY(ui.find<QRadioButton>("Option5")->isChecked());
    QVERIFY(!ui.find<QRadioButton>("Option4")->isChecked());
    ui.click("Option5"); // clicking the checked member leaves it checked
    QVERIFY(ui.find<QRadioButton>("Option5")->isChecked());
    QVERIFY(ui.find<QRadioButton>("Option3")->isChecked());
}

QTEST_MAIN(CableAmpacityBlockTest)
#include "cable_ampacity_block_test.moc"
