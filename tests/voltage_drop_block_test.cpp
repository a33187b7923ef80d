// Page 2 through real input events: the wiring system, both results, the reset rule.
#include "support/window_driver.h"

using ohm::test::WindowDriver;

class VoltageDropBlockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepare(); }

    void startState();
    void pressComputes_data();
    void pressComputes();
    void checkingAnotherSystemChangesNothingUntilPressed();
    void newCurrentResetsResults();
    void otherInputsClearNothing();
    void checkedSystemCannotBeUnchecked();
};

void VoltageDropBlockTest::startState()
{
    WindowDriver ui;
    ui.openPage(1);
    QVERIFY(ui.find<QRadioButton>("Option1")->isChecked());
    QVERIFY(!ui.find<QRadioButton>("Option2")->isChecked());
    QVERIFY(!ui.find<QRadioButton>("Option3")->isChecked());
    const QStringList texts{ui.text("Text13"), ui.text("Text14"), ui.text("Text15"), ui.text("Text18"),
                            ui.text("Text16"), ui.text("Text17")};
    QCOMPARE(texts, (QStringList{"150", "100", "60", "4", "0", "0"}));
}

void VoltageDropBlockTest::pressComputes_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("inputs"); // I, L, A, e
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QString>("required");

    const QStringList common{"100", "50", "50", "2"};
    QTest::newRow("1φ3W") << "Option1" << common << "1.78" << "44.5";
    QTest::newRow("3φ3W") << "Option2" << common << "3.08" << "77";
    QTest::newRow("1φ2W") << "Option3" << common << "3.56" << "89";
    QTest::newRow("texts at start") << "Option1" << QStringList{"150", "100", "60", "4"} << "4.45" << "66.75";
    QTest::newRow("zero cross-section") << "Option1" << QStringList{"150", "100", "0", "4"} << "---" << "66.75";
    QTest::newRow("empty allowed drop") << "Option2" << QStringList{"150", "100", "60", ""} << "7.7" << "---";
    QTest::newRow("negative current") << "Option1" << QStringList{"-100", "50", "50", "2"} << "-1.78" << "-44.5";
}

void VoltageDropBlockTest::pressComputes()
{
    QFETCH(QString, system);
    QFETCH(QStringList, inputs);
    WindowDriver ui;
    ui.openPage(1);
    ui.click(system);
    const QStringList fields{"Text13", "Text14", "Text15", "Text18"};
    for (int i = 0; i < fields.size(); ++i)
        ui.type(fields[i], inputs[i]);
    ui.click("Command2");
    QTEST(ui.text("Text16"), "drop");
    QTEST(ui.text("Text17"), "required");
}

void VoltageDropBlockTest::checkingAnotherSystemChangesNothingUntilPressed()
{
    WindowDriver ui;
    ui.openPage(1);
    ui.click("Command2");
    QCOMPARE(ui.text("Text16"), QStringLiteral("4.45"));
    ui.click("Option3");
    QCOMPARE(ui.text("Text16"), QStringLiteral("4.45"));
    ui.click("Command2");
    QCOMPARE(ui.text("Text16"), QStringLiteral("8.9"));
    QCOMPARE(ui.text("Text17"), QStringLiteral("133.5"));
}

void VoltageDropBlockTest::newCurrentResetsResults()
{
    WindowDriver ui;
    ui.openPage(1);
    ui.click("Command2");
    ui.type("Text13", "200");
    QCOMPARE(ui.text("Text16"), QStringLiteral("0"));
    QCOMPARE(ui.text("Text17"), QStringLiteral("0"));
    QCOMPARE(ui.text("Text14"), QStringLiteral("100"));
}

void VoltageDropBlockTest::otherInputsClearNothing()
{
    WindowDriver ui;
    ui.openPage(1);
    for (const char* field : {"Text14", "Text15", "Text18"}) {
        ui.click("Command2");
        const QString drop = ui.text("Text16");
        ui.type(field, "7");
        QCOMPARE(ui.text("Text16"), drop);
    }
}

void VoltageDropBlockTest::checkedSystemCannotBeUnchecked()
{
    WindowDriver ui;
    ui.openPage(1);
    ui.click("Option1");
    QVERIFY(ui.find<QRadioButton>("Option1")->isChecked());
    ui.click("Option2");
    QVERIFY(!ui.find<QRadioButton>("Option1")->isChecked());
    QVERIFY(ui.find<QRadioButton>("Option2")->isChecked());
    ui.click("Option2");
    QVERIFY(ui.find<QRadioButton>("Option2")->isChecked());
}

QTEST_MAIN(VoltageDropBlockTest)
#include "voltage_drop_block_test.moc"
