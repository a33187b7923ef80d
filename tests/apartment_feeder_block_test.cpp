// SPDX-License-Identifier: GPL-3.0-or-later
// Page 4, upper block, through real input events, including the Change chain
// from the capacity per dwelling to the dwelling count.
#include "blocks/sheet.h"
#include "support/window_driver.h"

using ohm::test::WindowDriver;

namespace {
QStringList results(const WindowDriver& ui)
{
    return {ui.text("Text26"), ui.text("Text27"), ui.text("Text28")};
}
} // namespace

class ApartmentFeederBlockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepare(); }

    void startStateRanNoResetRule();
    void pressComputes_data();
    void pressComputes();
    void capacityChainsToDwellingCount();
    void dwellingCountClearsResultsOnly();
    void currentBelowAStepIsNotRoundedOntoIt();
};

void ApartmentFeederBlockTest::startStateRanNoResetRule()
{
    WindowDriver ui;
    ui.openPage(3);
    QCOMPARE(ui.text("Text24"), QStringLiteral("6"));
    QCOMPARE(ui.text("Text25"), QStringLiteral("6"));
    QCOMPARE(results(ui), (QStringList{"32.76", "175", "60"}));
    ui.click("Command5"); // the start results are what the start inputs give
    QCOMPARE(results(ui), (QStringList{"32.76", "175", "60"}));
}

void ApartmentFeederBlockTest::pressComputes_data()
{
    QTest::addColumn<QString>("p");
    QTest::addColumn<QString>("n");
    QTest::addColumn<QStringList>("expected");
    // clang-format off
    QTest::newRow("ten dwellings") << "6" << "10" << QStringList{"42", "225", "100"};
    QTest::newRow("current beyond the table") << "6" << "30" << QStringList{"88.2", "0", "0"};
    QTest::newRow("current on a limit takes the next row") << "35" << "1" << QStringList{"35", "200", "100"};
    QTest::newRow("31 dwellings: no factor") << "6" << "31" << QStringList{"0", "50", "8"};
    QTest::newRow("a fraction of a dwelling") << "6" << "2.5" << QStringList{"0", "50", "8"};
    QTest::newRow("no dwellings") << "6" << "0" << QStringList{"0", "50", "8"};
    // clang-format on
}

void ApartmentFeederBlockTest::pressComputes()
{
    QFETCH(QString, p);
    QFETCH(QString, n);
    WindowDriver ui;
    ui.openPage(3);
    ui.type("Text24", p);
    ui.type("Text25", n);
    ui.click("Command5");
    QTEST(results(ui), "expected");
}

void ApartmentFeederBlockTest::capacityChainsToDwellingCount()
{
    WindowDriver ui;
    ui.openPage(3);
    // Record the order in which the fields change while one key is typed.
    QStringList changes;
    for (const char* name : {"Text25", "Text26", "Text27", "Text28"}) {
        QLineEdit* edit = ui.find<QLineEdit>(name);
        connect(edit, &QLineEdit::textChanged, this, [&changes, name] { changes << QString::fromLatin1(name); });
    }
    QLineEdit* capacity = ui.find<QLineEdit>("Text24");
    QTest::keyClick(capacity, Qt::Key_End);
    QTest::keyClick(capacity, Qt::Key_5); // "6" -> "65"
    QCOMPARE(ui.text("Text25"), QStringLiteral("0"));
    QCOMPARE(results(ui), (QStringList{"0", "0", "0"}));
    // The dwelling count's own rule runs inside its Change, before this test's
    // listener on Text25 hears of it, and clears the results at once; the first
    // rule's own clearing afterwards changes nothing, so each result changes once.
    QCOMPARE(changes, (QStringList{"Text26", "Text27", "Text28", "Text25"}));
    QCOMPARE(ui.text("Text29"), QStringLiteral("6")); // the transformer block is untouched
}

void ApartmentFeederBlockTest::dwellingCountClearsResultsOnly()
{
    WindowDriver ui;
    ui.openPage(3);
    ui.type("Text25", "10");
    QCOMPARE(results(ui), (QStringList{"0", "0", "0"}));
    QCOMPARE(ui.text("Text24"), QStringLiteral("6"));
    ui.click("Command5");
    QCOMPARE(results(ui), (QStringList{"42", "225", "100"}));
}

void ApartmentFeederBlockTest::currentBelowAStepIsNotRoundedOntoIt()
{
    // One dwelling of 34.992 KVA draws 174.96 A: the 「I < 175 A」 row. Rounded
    // up to a decimal it would read 175.0 A beside that row; it is written
    // whole. 34.9 KVA's 174.5 A keeps its rounding.
    WindowDriver ui;
    ui.openPage(3);
    ui.run({"Text24=34.992", "Text25=1", "Command5"});
    QString sheet = QString::fromStdString(ui.window().pageSheet(3).text());
    QVERIFY2(sheet.contains(QStringLiteral("電流 I = 総容量/0.2 = 34.992/0.2 = 174.96 A\n")), qPrintable(sheet));
    QVERIFY2(sheet.contains(QStringLiteral("I < 175 A")), qPrintable(sheet));
    ui.run({"Text24=34.9", "Text25=1", "Command5"});
    sheet = QString::fromStdString(ui.window().pageSheet(3).text());
    QVERIFY2(sheet.contains(QStringLiteral("電流 I = 総容量/0.2 = 34.9/0.2 = 174.5 A\n")), qPrintable(sheet));
}

QTEST_MAIN(ApartmentFeederBlockTest)
#include "apartment_feeder_block_test.moc"
