// SPDX-License-Identifier: GPL-3.0-or-later
// Page 3, upper block, through real input events.
#include "support/window_driver.h"

using ohm::test::WindowDriver;

// Runs the lookup from typed text to shown result, each test in a window of its own. Results
// change in two ways: a press fills them from the table, and a new sum sets them to 0.
class MotorMainsBlockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepare(); }

    void pressLooksUp_data();
    void pressLooksUp();
    void newSumResetsResults();
};

void MotorMainsBlockTest::pressLooksUp_data()
{
    // A null QString leaves the field alone, while "" is empty but not null and is typed, clearing
    // the field.
    QTest::addColumn<QString>("sum"); // empty: the text at start
    QTest::addColumn<QString>("wire");
    QTest::addColumn<QString>("breaker");
    // clang-format off
    QTest::newRow("text at start gives the start texts") << QString() << "22" << "125";
    QTest::newRow("just above a limit") << "15.8" << "38" << "125";
    QTest::newRow("the largest limit") << "63.7" << "150" << "350";
    QTest::newRow("beyond the table") << "63.8" << "0" << "0";
    // 6 lies between the limits 4.5 and 6.3 and takes the row of the larger one.
    QTest::newRow("a fraction of a step") << "6" << "5.5" << "75";
    QTest::newRow("empty reads as 0") << "" << "1.6" << "30";
    // clang-format on
}

void MotorMainsBlockTest::pressLooksUp()
{
    QFETCH(QString, sum);
    WindowDriver ui;
    ui.openPage(2);
    if (!sum.isNull())
        ui.type("Text19", sum);
    ui.click("Command3");
    QTEST(ui.text("Text20"), "wire");
    QTEST(ui.text("Text21"), "breaker");
}

void MotorMainsBlockTest::newSumResetsResults()
{
    WindowDriver ui;
    ui.openPage(2);
    // Checked before typing, so the 0 below is known to be a reset.
    QCOMPARE(ui.text("Text20"), QStringLiteral("22"));
    ui.type("Text19", "40");
    QCOMPARE(ui.text("Text20"), QStringLiteral("0"));
    QCOMPARE(ui.text("Text21"), QStringLiteral("0"));
    QCOMPARE(ui.text("Text23"), QStringLiteral("185")); // the cable block is untouched
}

QTEST_MAIN(MotorMainsBlockTest)
#include "motor_mains_block_test.moc"
