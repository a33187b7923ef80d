// SPDX-License-Identifier: GPL-3.0-or-later
// Which marks an entry carries (report/entry_marks.h), from the blocks' own
// sheets computed from inputs as a press reads them: each kind of mark,
// none where nothing is off, the row that says the first one, the walk
// round the marked items; and finding items by their text
// (report/entry_search.h), full-width and case folded.
#include "blocks/pages.h"
#include "blocks/replay.h"
#include "report/entry_layout.h"
#include "report/entry_marks.h"
#include "report/entry_search.h"
#include "report/report.h"

#include <QTest>

using namespace ohm;

namespace {

// The block's entry as a press with its fields at their start texts but
// those given ("Text14=10"), and a radio button checked ("Option5").
ReportEntry pressed(std::string_view blockName, const QStringList& changes)
{
    const Block* block = blockNamed(blockName);
    if (!block)
        qFatal("no block %s", std::string(blockName).c_str());
    PressedInputs inputs = pressedInputs(*block, ReplayFields(*block));
    for (const QString& change : changes) {
        const QStringList parts = change.split(u'=');
        if (parts.size() == 2) {
            for (PressedInputs::Text& text : inputs.texts)
                if (text.field == parts[0].toStdString())
                    text.text = parts[1].toStdString();
            continue;
        }
        for (const RadioGroupDef& group : block->radioGroups)
            for (std::string_view member : group.members)
                if (member == change.toStdString())
                    for (PressedInputs::Choice& choice : inputs.choices)
                        if (choice.group == group.name)
                            choice.member = std::string(member);
    }
    return ReportEntry{.block = QString::fromUtf8(block->name.data(), static_cast<qsizetype>(block->name.size())),
                       .page = QStringLiteral("ページ"),
                       .sheet = replaySheet(*block, inputs),
                       .inputs = inputs};
}

QString marksOf(const EntryMarks& marks)
{
    QStringList out;
    const std::pair<bool, const char*> kinds[] = {{marks.changedFigures, "changed"},
                                                  {marks.overLimit, "over"},
                                                  {marks.partRead, "part"},
                                                  {marks.noDesignValue, "off table"}};
    for (const auto& [on, name] : kinds)
        if (on)
            out << QString::fromLatin1(name);
    return out.join(u',');
}

} // namespace

class EntryMarksTest : public QObject {
    Q_OBJECT

private slots:
    void marksOfPresses_data();
    void marksOfPresses();
    void walkGoesRoundTheMarkedItems();
    void findsByAnyTextShown_data();
    void findsByAnyTextShown();
};

void EntryMarksTest::marksOfPresses_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("row"); // a word of the row markedRow gives; empty for the title
    const QString drop = QStringLiteral("voltage drop");
    const QString room = QStringLiteral("room illumination");
    const QString cable = QStringLiteral("cable allowable current");
    QTest::newRow("room as it starts") << room << QStringList{} << QString() << QString();
    QTest::newRow("a width read in part") << room << QStringList{QStringLiteral("Text1=6,5")} << QStringLiteral("part")
                                          << QStringLiteral("6,5 → 6 として計算しました");
    QTest::newRow("a unit after the number is read whole")
        << cable << QStringList{QStringLiteral("Option5"), QStringLiteral("Text22=60 sq")} << QString() << QString();
    QTest::newRow("a cable size off its table")
        << cable << QStringList{QStringLiteral("Option5"), QStringLiteral("Text22=7")} << QStringLiteral("off table")
        << QStringLiteral("設計値ではありません");
    // 7x reads as 7: its note comes under the input, before the table's.
    QTest::newRow("read in part and off its table")
        << cable << QStringList{QStringLiteral("Option5"), QStringLiteral("Text22=7x")}
        << QStringLiteral("part,off table") << QStringLiteral("として計算しました");
    QTest::newRow("motor output off its table")
        << QStringLiteral("motor mains") << QStringList{QStringLiteral("Text19=100000")} << QStringLiteral("off table")
        << QStringLiteral("設計値ではありません");
    // 17.8 × 100 m × 150 A / (1000 × 60 sq) = 4.45 V against 4 V, 4.45 % against 4 %.
    QTest::newRow("drop over the allowed drop and the guideline")
        << drop << QStringList{} << QStringLiteral("over") << QStringLiteral("を超過");
    QTest::newRow("drop within both at 10 m")
        << drop << QStringList{QStringLiteral("Text14=10")} << QString() << QString();
    // Within 10 V allowed; 4.45 % is within 5 %（構内変圧器）, over 4 %（低圧受電）.
    QTest::newRow("over the low-voltage guideline only")
        << drop << QStringList{QStringLiteral("Text18=10")} << QStringLiteral("over")
        << QStringLiteral("4 %（低圧受電）超過");
    // 600 sq: 0.445 V within 0.5 V and the guideline; the size for 0.5 V is 534 sq, past 325.
    QTest::newRow("required size past the largest standard size")
        << drop << QStringList{QStringLiteral("Text15=600"), QStringLiteral("Text18=0.5")} << QStringLiteral("over")
        << QStringLiteral("標準サイズの最大 325 sq を超えます");
}

void EntryMarksTest::marksOfPresses()
{
    QFETCH(QString, block);
    QFETCH(QStringList, changes);
    QFETCH(QString, marks);
    QFETCH(QString, row);
    Report report;
    QVERIFY(report.add(pressed(block.toStdString(), changes)));
    const ReportEntry& entry = report.entries().front();
    QCOMPARE(marksOf(entryMarks(entry)), marks);
    QCOMPARE(entryMarks(entry).any(), !marks.isEmpty());
    QCOMPARE(entryMarks(entry).names().size(), marks.isEmpty() ? 0 : marks.count(u',') + 1);
    const int at = markedRow(report, 0);
    if (row.isEmpty()) {
        QCOMPARE(at, 0);
    } else {
        const QString text = EntryLayout(report, 0, EntryRows::Table).row(at).text();
        QVERIFY2(text.contains(row), qPrintable(text));
    }
}

void EntryMarksTest::walkGoesRoundTheMarkedItems()
{
    // Items, as a file opens them: a heading, a clean room, a room read in
    // part, a clean room whose figures differ from the file's, a clean room.
    std::vector<ReportEntry> items{ReportEntry{.kind = ReportEntry::Kind::Heading, .name = QStringLiteral("1階")},
                                   pressed("room illumination", {QStringLiteral("Text1=5")}),
                                   pressed("room illumination", {QStringLiteral("Text1=5,5")}),
                                   pressed("room illumination", {QStringLiteral("Text1=6")}),
                                   pressed("room illumination", {QStringLiteral("Text1=7")})};
    items[3].changedFigures = QStringList{QStringLiteral("部屋指数: 0.99 → 0.98")};
    for (ReportEntry& item : items)
        if (item.kind == ReportEntry::Kind::Calculation)
            readRows(item);
    Report report;
    report.load({}, std::move(items));
    QCOMPARE(marksOf(entryMarks(report.entries()[3])), QStringLiteral("changed"));
    QCOMPARE(EntryLayout(report, 3, EntryRows::Table).row(markedRow(report, 3)).text(),
             QStringLiteral("保存時と値が違います"));
    QCOMPARE(changedFiguresCount(report), 1);

    using Walk = std::optional<std::size_t>;
    QCOMPARE(nextMarked(report, std::nullopt, 1), Walk(2));
    QCOMPARE(nextMarked(report, std::nullopt, -1), Walk(3));
    QCOMPARE(nextMarked(report, 2, 1), Walk(3));
    QCOMPARE(nextMarked(report, 3, 1), Walk(2));  // round past the end
    QCOMPARE(nextMarked(report, 2, -1), Walk(3)); // round past the start
    QCOMPARE(nextMarked(report, 0, -1), Walk(3));
    // One marked item: from itself, itself again; none marked: none.
    report.remove(3);
    QCOMPARE(nextMarked(report, 2, 1), Walk(2));
    report.remove(2);
    QCOMPARE(nextMarked(report, 1, 1), Walk());
    QCOMPARE(nextMarked(Report(), std::nullopt, 1), Walk());
}

void EntryMarksTest::findsByAnyTextShown_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QList<int>>("items");
    QTest::newRow("a heading's text") << QStringLiteral("1階") << QList<int>{0};
    QTest::newRow("a name") << QStringLiteral("事務室") << QList<int>{1};
    QTest::newRow("the page") << QStringLiteral("ページ") << QList<int>{1, 2};
    QTest::newRow("a caption") << QStringLiteral("間口 X") << QList<int>{1, 2};
    QTest::newRow("a figure of one") << QStringLiteral("7.5×4.5") << QList<int>{2};
    QTest::newRow("full-width and upper case") << QStringLiteral("ＬＡＭＰ光束") << QList<int>{1, 2};
    QTest::newRow("lower case") << QStringLiteral("lamp光束") << QList<int>{1, 2};
    QTest::newRow("the block's own name is shown nowhere") << QStringLiteral("room") << QList<int>{};
    QTest::newRow("empty finds nothing") << QString() << QList<int>{};
}

void EntryMarksTest::findsByAnyTextShown()
{
    QFETCH(QString, needle);
    QFETCH(QList<int>, items);
    Report report;
    report.insertHeading(0, QStringLiteral("1階"));
    QVERIFY(report.add(pressed("room illumination", {QStringLiteral("Text1=5")})));
    report.rename(1, QStringLiteral("1F 事務室"));
    QVERIFY(report.add(pressed("room illumination", {QStringLiteral("Text1=7.5")})));
    QList<int> found;
    for (std::size_t item : matchingItems(report, needle)) {
        found << static_cast<int>(item);
        // Each found item says where: rows whose text holds it.
        const std::vector<int> rows = rowMatches(report, item, needle);
        QVERIFY(!rows.empty());
    }
    QCOMPARE(found, items);
}

QTEST_MAIN(EntryMarksTest)
#include "entry_marks_test.moc"
