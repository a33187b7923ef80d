// SPDX-License-Identifier: GPL-3.0-or-later
// Page 1 through real input events: results after a press, the reset rule on
// the room width, and fields that clear nothing.
#include "support/window_driver.h"

using ohm::test::WindowDriver;

namespace {
// Text10 is an input and still belongs here: a new width sets the typed lamp count back to "0"
// along with the four results.
const QStringList kResetByWidth{"Text4", "Text5", "Text10", "Text11", "Text12"};
}

class RoomIlluminationBlockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepare(); }

    void startTexts();
    // Qt Test pairs a slot with its _data slot by name and calls it once per row, so the two must
    // be renamed together.
    void pressComputes_data();
    void pressComputes();
    void typedAreaIsNeverRead();
    void newWidthResetsResultsAndLampCount();
    void otherInputsClearNothing_data();
    void otherInputsClearNothing();
};

void RoomIlluminationBlockTest::startTexts()
{
    WindowDriver ui;
    // The five fields a new width resets start at "0" too, so a reset returns them to their start
    // texts.
    const QList<std::pair<const char*, const char*>> start{
        {"Text1", "6.5"},  {"Text2", "4.5"}, {"Text3", "2.7"}, {"Text4", "0"},  {"Text5", "0"},  {"Text6", "500"},
        {"Text7", "3000"}, {"Text8", "0.4"}, {"Text9", "0.7"}, {"Text10", "0"}, {"Text11", "0"}, {"Text12", "0"}};
    for (const auto& [field, text] : start)
        QCOMPARE(ui.text(QString::fromLatin1(field)), QString::fromLatin1(text));
}

void RoomIlluminationBlockTest::pressComputes_data()
{
    // Inputs typed before the press (field=text, ...), then the four results.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("results"); // Text4, Text5, Text11, Text12

    // clang-format off
    QTest::newRow("texts at start") << QStringList{}
                                    << QStringList{"29.25", "0.984848484848485", "0", "17.4107142857143"};
    // Area 6 × 4 = 24 and room index 24 / (2.4 × 10) = 1. One lamp gives 3000 × 0.4 × 0.7 = 840
    // lm, so 12 lamps give 12 × 840 / 24 = 420 lx, and 420 lx needs 420 × 24 / 840 = 12 lamps.
    QTest::newRow("room index 1, 12 lamps for 420 lx")
        << QStringList{"Text1=6", "Text2=4", "Text3=2.4", "Text6=420", "Text10=12"}
        << QStringList{"24", "1", "420", "12"};
    QTest::newRow("required lamps keep their fraction")
        << QStringList{"Text1=6", "Text2=4", "Text3=2.4", "Text10=12"}
        << QStringList{"24", "1", "420", "14.2857142857143"};
    // The entry splits into "Text3" and an empty text, which reads as 0. Only the room index
    // divides by the height, so the other results stand.
    QTest::newRow("empty height: room index undefined")
        << QStringList{"Text3="} << QStringList{"29.25", "---", "0", "17.4107142857143"};
    // With area 0 the average is 3 × 840 / 0, while the required lamps are 500 × 0 / 840 = 0.
    QTest::newRow("zero width: average undefined")
        << QStringList{"Text1=0", "Text10=3"} << QStringList{"0", "0", "---", "0"};
    QTest::newRow("junk flux reads as 0") << QStringList{"Text7=lm"}
                                          << QStringList{"29.25", "0.984848484848485", "0", "---"};
    // Both the product and the sum of the sides overflow to infinity, so the room index is
    // infinity / infinity. The average stays 0 because no lamps over an infinite area is still 0.
    QTest::newRow("overflowing width") << QStringList{"Text1=1e308", "Text2=1e308"}
                                       << QStringList{"---", "---", "0", "---"};
    // clang-format on
}

void RoomIlluminationBlockTest::pressComputes()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, results);
    WindowDriver ui;
    // Entries are typed in row order, and a row that sets both fields must list Text1 before
    // Text10: typing the width afterwards would put the lamp count back to "0".
    for (const QString& entry : typed) {
        const auto parts = entry.split(QLatin1Char('='));
        ui.type(parts[0], parts[1]);
    }
    ui.click(QStringLiteral("Command1"));
    const QStringList shown{ui.text("Text4"), ui.text("Text5"), ui.text("Text11"), ui.text("Text12")};
    QCOMPARE(shown, results);
}

void RoomIlluminationBlockTest::typedAreaIsNeverRead()
{
    WindowDriver ui;
    // Were the typed 1000 used as the area, Text12 would show about 595 lamps. The press
    // overwrites it with 6.5 × 4.5 = 29.25 and calculates from that.
    ui.type(QStringLiteral("Text4"), QStringLiteral("1000"));
    ui.click(QStringLiteral("Command1"));
    QCOMPARE(ui.text("Text4"), QStringLiteral("29.25"));
    QCOMPARE(ui.text("Text12"), QStringLiteral("17.4107142857143"));
}

void RoomIlluminationBlockTest::newWidthResetsResultsAndLampCount()
{
    WindowDriver ui;
    ui.type(QStringLiteral("Text10"), QStringLiteral("12"));
    // The press fills the results first; without it they would still be "0" from the start and the
    // reset check would prove nothing. The average is 12 × 840 / 29.25.
    ui.click(QStringLiteral("Command1"));
    QCOMPARE(ui.text("Text11"), QStringLiteral("344.615384615385"));

    QLineEdit* width = ui.find<QLineEdit>("Text1");
    // End puts the cursor behind "6.5", so a single added digit is the whole edit. The reset must
    // follow from that alone, with no second press.
    QTest::keyClick(width, Qt::Key_End);
    QTest::keyClick(width, Qt::Key_5); // "6.5" -> "6.55"
    QCOMPARE(ui.text("Text1"), QStringLiteral("6.55"));
    for (const QString& field : kResetByWidth)
        QCOMPARE(ui.text(field), QStringLiteral("0"));
    // The inputs the rule does not name keep their texts.
    QCOMPARE(ui.text("Text2"), QStringLiteral("4.5"));
    QCOMPARE(ui.text("Text6"), QStringLiteral("500"));
    QCOMPARE(ui.text("Text9"), QStringLiteral("0.7"));
}

void RoomIlluminationBlockTest::otherInputsClearNothing_data()
{
    QTest::addColumn<QString>("field");
    // Text1 is left out because it is the one field that resets others. Text4 and Text10 are
    // themselves in kResetByWidth, which the test body allows for.
    for (const char* field : {"Text2", "Text3", "Text4", "Text6", "Text7", "Text8", "Text9", "Text10"})
        QTest::newRow(field) << QString::fromLatin1(field);
}

void RoomIlluminationBlockTest::otherInputsClearNothing()
{
    QFETCH(QString, field);
    WindowDriver ui;
    // A lamp count and a press make all five watched fields nonzero, so a wrongly cleared one
    // shows up.
    ui.type(QStringLiteral("Text10"), QStringLiteral("12"));
    ui.click(QStringLiteral("Command1"));
    QStringList before;
    for (const QString& f : kResetByWidth)
        before << ui.text(f);
    // No press follows, so this also catches a recalculation on typing: 8 in Text2 would turn the
    // area into 6.5 × 8 = 52.
    ui.type(field, QStringLiteral("8"));
    QStringList after;
    // after.size() is the index of the field in hand, as each pass appends one text. The typed
    // field takes its old text here, so its own change does not count as a difference; for Text10
    // that is before[2], "12".
    for (const QString& f : kResetByWidth)
        after << (f == field ? before[after.size()] : ui.text(f));
    QCOMPARE(after, before);
    QCOMPARE(ui.text(field), QStringLiteral("8"));
}

QTEST_MAIN(RoomIlluminationBlockTest)
#include "room_illumination_block_test.moc"
