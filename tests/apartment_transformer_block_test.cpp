// SPDX-License-Identifier: GPL-3.0-or-later
// Page 4, lower block, through real input events.
#include "support/window_driver.h"

using ohm::test::WindowDriver;

namespace {
// Each pair feeds one of rows 2 to 4, and its product is the row's excess load: 2.5 in Text31 with
// 4 in Text32 gives 10 kVA before the demand factor.
const QStringList kRowInputs{"Text31", "Text32", "Text34", "Text35", "Text37", "Text38"};
// The order matches the "expected" column, so a change here must be made in each expected list
// too.
const QStringList kResults{"Text30", "Text33", "Text36", "Text39", "Text40", "Text41"};

QStringList texts(const WindowDriver& ui, const QStringList& fields)
{
    QStringList out;
    for (const QString& f : fields)
        out << ui.text(f);
    return out;
}
} // namespace

class ApartmentTransformerBlockTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first test function builds a window.
    void initTestCase() { WindowDriver::prepare(); }

    void pressComputes_data();
    void pressComputes();
    void newCountClearsTheWholeBlock();
    void rowInputsClearNothing();
    void resultsTakeTypingAndAreNeverRead();
};

void ApartmentTransformerBlockTest::pressComputes_data()
{
    QTest::addColumn<QStringList>("typed");    // field=text
    QTest::addColumn<QStringList>("expected"); // rows 1-4, total, transformer
    // clang-format off
    QTest::newRow("texts at start") << QStringList{} << QStringList{"17.1", "0", "0", "0", "17.1", "20"};
    QTest::newRow("an excess row") << QStringList{"Text31=2.5", "Text32=4"}
                                   << QStringList{"17.1", "6.4", "0", "0", "23.5", "30"};
    // Text29 comes first because a new count sets the row inputs back to 0. Here 60 × 0.67 = 40.2
    // and 10 × 0.48 = 4.8.
    QTest::newRow("twenty dwellings") << QStringList{"Text29=20", "Text31=5", "Text32=2"}
                                      << QStringList{"40.2", "4.8", "0", "0", "45", "50"};
    // Both factors are 0 here, so 9 × 9 = 81 kVA of excess adds nothing, and the zero total still
    // takes the smallest size.
    QTest::newRow("no dwellings") << QStringList{"Text29=0", "Text34=9", "Text35=9"}
                                  << QStringList{"0", "0", "0", "0", "0", "10"};
    QTest::newRow("beyond the factor table") << QStringList{"Text29=60"}
                                             << QStringList{"99", "0", "0", "0", "99", "100"};
    // 500 × 0.35 = 175 joins 300 × 0.55 = 165. The total of 340 is beyond the largest size, which
    // shows as 0.
    QTest::newRow("above 300 kVA") << QStringList{"Text29=100", "Text37=50", "Text38=10"}
                                   << QStringList{"165", "0", "0", "175", "340", "0"};
    // clang-format on
}

void ApartmentTransformerBlockTest::pressComputes()
{
    QFETCH(QStringList, typed);
    WindowDriver ui;
    // The index counts from 0, so 3 is page 4.
    ui.openPage(3);
    for (const QString& entry : typed) {
        const auto parts = entry.split(QLatin1Char('='));
        ui.type(parts[0], parts[1]);
    }
    ui.click("Command6");
    QTEST(texts(ui, kResults), "expected");
}

void ApartmentTransformerBlockTest::newCountClearsTheWholeBlock()
{
    WindowDriver ui;
    ui.openPage(3);
    for (const QString& f : kRowInputs)
        ui.type(f, "3");
    // The press fills the results first, so the zeros below can only come from clearing: each row
    // gives 9 × 0.64 = 5.76 and the total is 34.38.
    ui.click("Command6");
    ui.type("Text29", "12");
    QCOMPARE(texts(ui, kRowInputs + kResults), QStringList(12, QStringLiteral("0")));
    QCOMPARE(ui.text("Text24"), QStringLiteral("6")); // the feeder block is untouched
}

void ApartmentTransformerBlockTest::rowInputsClearNothing()
{
    WindowDriver ui;
    ui.openPage(3);
    // Without this press a cleared 0 could not be told from a result that was 0 already.
    ui.click("Command6");
    const QStringList before = texts(ui, kResults);
    for (const QString& f : kRowInputs)
        ui.type(f, "2");
    QCOMPARE(texts(ui, kResults), before);
}

void ApartmentTransformerBlockTest::resultsTakeTypingAndAreNeverRead()
{
    WindowDriver ui;
    ui.openPage(3);
    for (const QString& f : kResults)
        ui.type(f, "999");
    QCOMPARE(texts(ui, kResults), QStringList(6, QStringLiteral("999")));
    // If the press read any result field, a 999 would show up in the row loads, the total or the
    // size.
    ui.click("Command6");
    QCOMPARE(texts(ui, kResults), (QStringList{"17.1", "0", "0", "0", "17.1", "20"}));
}

QTEST_MAIN(ApartmentTransformerBlockTest)
#include "apartment_transformer_block_test.moc"
