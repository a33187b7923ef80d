// SPDX-License-Identifier: GPL-3.0-or-later
// A stored press computed again, without a window: the names a report file
// keeps each block's inputs under (fixed here, since files written with them
// must go on opening), the one check of a file's inputs against the block,
// and the comparison of stored figures with the rows computed again, matched
// by what each row is.
#include "blocks/pages.h"
#include "blocks/replay.h"
#include "blocks/stored_figures.h"

#include <QStringList>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace ohm;

using Figures_ = std::vector<StoredFigure>;
Q_DECLARE_METATYPE(NamedInputs)
Q_DECLARE_METATYPE(Figures_)

namespace {

// Every block's file names, "control=name", in its table's order. A file
// written with them must open in every later build: a change here is a
// change of the file format, never a tidy-up.
struct BlockNames {
    const char* block;
    QStringList names;
};
const BlockNames kFileNames[] = {
    {"room illumination",
     {"Text1=width", "Text2=depth", "Text3=fixture_height", "Text6=design_illuminance", "Text7=lamp_flux",
      "Text8=utilization_factor", "Text9=maintenance_factor", "Text10=lamps_installed"}},
    {"voltage drop",
     {"Text13=current", "Text14=length", "Text15=size", "Text18=allowed_drop", "WiringSystem=wiring_system",
      "Option1=single_phase_three_wire", "Option2=three_phase_three_wire", "Option3=single_phase_two_wire"}},
    {"motor mains", {"Text19=total_motor_output"}},
    {"cable allowable current", {"Text22=size", "CableType=cable_type", "Option4=cv", "Option5=cvt", "Option6=iv"}},
    {"apartment main feeder", {"Text24=capacity_per_dwelling", "Text25=dwellings"}},
    {"apartment transformer",
     {"Text29=dwellings", "Text31=row2_excess_per_dwelling", "Text32=row2_dwellings", "Text34=row3_excess_per_dwelling",
      "Text35=row3_dwellings", "Text37=row4_excess_per_dwelling", "Text38=row4_dwellings"}},
};

// The voltage drop's inputs as the sample report file holds them.
NamedInputs dropInputs()
{
    return {{{"current", "150"}, {"length", "100"}, {"size", "60"}, {"allowed_drop", "4"}},
            {{"wiring_system", "single_phase_three_wire"}}};
}

StoredFigure figure(std::string caption, std::string value, std::string unit = {}, std::string exact = {})
{
    if (exact.empty())
        exact = value;
    return {std::move(caption), std::move(value), std::move(unit), std::move(exact)};
}

QStringList qlist(const std::vector<std::string>& lines)
{
    QStringList out;
    for (const std::string& line : lines)
        out << QString::fromStdString(line);
    return out;
}

} // namespace

class ReplayTest : public QObject {
    Q_OBJECT
private slots:
    void fileNamesNeverChange_data();
    void fileNamesNeverChange();
    void everyBlockHasItsNames();
    void inputsAreCheckedAgainstTheBlock_data();
    void inputsAreCheckedAgainstTheBlock();
    void figuresAreMatchedByWhatTheyAre_data();
    void figuresAreMatchedByWhatTheyAre();
    void aReplayThatDiffersFromTheStoredFigures();
};

void ReplayTest::fileNamesNeverChange_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QStringList>("names");
    for (const BlockNames& b : kFileNames)
        QTest::newRow(b.block) << QString::fromLatin1(b.block) << b.names;
}

void ReplayTest::fileNamesNeverChange()
{
    QFETCH(QString, block);
    QFETCH(QStringList, names);
    const Block* found = blockNamed(block.toStdString());
    QVERIFY(found);
    QStringList actual;
    for (const FileName& n : found->fileNames)
        actual << QString::fromStdString(std::string(n.control) + "=" + std::string(n.name));
    QCOMPARE(actual, names);
}

void ReplayTest::everyBlockHasItsNames()
{
    QStringList listed;
    for (const BlockNames& b : kFileNames)
        listed << QString::fromLatin1(b.block);
    QStringList blocks;
    for (const Block* block : allBlocks())
        blocks << QString::fromStdString(std::string(block->name));
    QCOMPARE(listed, blocks);
}

void ReplayTest::inputsAreCheckedAgainstTheBlock_data()
{
    QTest::addColumn<NamedInputs>("named");
    QTest::addColumn<QString>("error");  // empty: taken
    QTest::addColumn<QString>("wiring"); // the member a press reads, when taken
    const auto with = [](const std::function<void(NamedInputs&)>& change) {
        NamedInputs n = dropInputs();
        change(n);
        return n;
    };
    QTest::newRow("as the file holds them") << dropInputs() << ""
                                            << "Option1";
    QTest::newRow("in any order") << with([](NamedInputs& n) { std::swap(n.texts.front(), n.texts.back()); }) << ""
                                  << "Option1";
    // The voltage drop's group starts with its first member checked.
    QTest::newRow("\"\" is the group as it starts") << with([](NamedInputs& n) { n.choices[0].second = ""; }) << ""
                                                    << "Option1";
    QTest::newRow("another member") << with([](NamedInputs& n) { n.choices[0].second = "single_phase_two_wire"; }) << ""
                                    << "Option3";
    QTest::newRow("a field twice") << with([](NamedInputs& n) {
        n.texts.push_back({"current", "1"});
    }) << "入力欄「current」が二度あります"
                                   << "";
    QTest::newRow("a group twice") << with([](NamedInputs& n) { n.choices.push_back(n.choices[0]); })
                                   << "選択「wiring_system」が二度あります"
                                   << "";
    QTest::newRow("no group") << with([](NamedInputs& n) { n.choices.clear(); })
                              << "選択「wiring_system」の値がありません"
                              << "";
    QTest::newRow("a group the block has not") << with([](NamedInputs& n) {
        n.choices.push_back({"cable_type", ""});
    }) << "選択「cable_type」はこの計算にありません"
                                               << "";
    // A file name of a group or a member is no field's, nor the other way round.
    QTest::newRow("a group's name among the fields") << with([](NamedInputs& n) {
        n.texts.push_back({"wiring_system", "1"});
    }) << "入力欄「wiring_system」はこの計算にありません"
                                                     << "";
    QTest::newRow("a field's name as a member") << with([](NamedInputs& n) { n.choices[0].second = "current"; })
                                                << "選択「wiring_system」に「current」はありません"
                                                << "";
    QTest::newRow("the group under its own name")
        << with([](NamedInputs& n) { n.choices[0].first = "WiringSystem"; })
        << "選択「WiringSystem」は以前の版の名前です。この版では「wiring_system」と書きます"
        << "";
}

void ReplayTest::inputsAreCheckedAgainstTheBlock()
{
    QFETCH(NamedInputs, named);
    QFETCH(QString, error);
    QFETCH(QString, wiring);
    const Block* block = blockNamed("voltage drop");
    QVERIFY(block);
    PressedInputs pressed{.texts = {{"untouched", "on refusal"}}, .choices = {}};
    const PressedInputs before = pressed;
    QCOMPARE(QString::fromStdString(pressedFromNames(*block, named, pressed)), error);
    if (!error.isEmpty()) {
        QVERIFY(pressed == before);
        return;
    }
    // As a press reads them: the block's order, object names.
    const PressedInputs wanted{.texts = {{"Text13", "150"}, {"Text14", "100"}, {"Text15", "60"}, {"Text18", "4"}},
                               .choices = {{"WiringSystem", wiring.toStdString()}}};
    QVERIFY(pressed == wanted);
    // Written back under the same names, they read as the same press.
    PressedInputs again;
    QVERIFY(pressedFromNames(*block, namedInputs(*block, pressed), again).empty());
    QVERIFY(again == pressed);
}

void ReplayTest::figuresAreMatchedByWhatTheyAre_data()
{
    QTest::addColumn<Figures_>("stored");
    QTest::addColumn<Figures_>("now");
    QTest::addColumn<QStringList>("lines");
    const Figures_ rows{figure("部屋指数", ""), figure("面積 A", "29.25", "m²"),
                        figure("部屋指数", "0.98", "", "0.984848484848485")};
    const auto with = [&](const std::function<void(Figures_&)>& change) {
        Figures_ f = rows;
        change(f);
        return f;
    };
    QTest::newRow("alike") << rows << rows << QStringList();
    QTest::newRow("a value differs") << with([](Figures_& f) { f[1].value = f[1].exact = "30"; }) << rows
                                     << QStringList{"面積 A: 30 m² → 29.25 m²"};
    // The second row of a caption is matched with the second, not the heading.
    QTest::newRow("rounded alike, the exact figures differ")
        << with([](Figures_& f) { f[2].exact = "0.98"; }) << rows << QStringList{"部屋指数: 0.98 → 0.984848484848485"};
    QTest::newRow("a unit differs") << with([](Figures_& f) { f[1].unit = "m"; }) << rows
                                    << QStringList{"面積 A: 29.25 m → 29.25 m²"};
    QTest::newRow("a row come") << with([](Figures_& f) { f.erase(f.begin() + 1); }) << rows
                                << QStringList{"保存時になかった行: 面積 A = 29.25 m²"};
    QTest::newRow("a row gone") << rows << with([](Figures_& f) { f.erase(f.begin() + 1); })
                                << QStringList{"保存時にだけあった行: 面積 A = 29.25 m²"};
    // By place, every row after the new one would read as changed.
    QTest::newRow("a row come before the others")
        << rows << with([](Figures_& f) { f.insert(f.begin(), figure("配電方式", "1φ3W")); })
        << QStringList{"保存時になかった行: 配電方式 = 1φ3W"};
    // A note has no figure: its text alone says which row it is.
    QTest::newRow("a note come, another gone")
        << with([](Figures_& f) { f.push_back(figure("器具は 18 本", "")); })
        << with([](Figures_& f) { f.insert(f.begin(), figure("4,5 → 4 として計算しました", "")); })
        << QStringList{"保存時になかった行: 4,5 → 4 として計算しました", "保存時にだけあった行: 器具は 18 本"};
    // What changed is told before what came and went, whatever their places.
    QTest::newRow("a row come before a value changed")
        << with([](Figures_& f) { f[1].value = f[1].exact = "30"; })
        << with([](Figures_& f) { f.insert(f.begin(), figure("配電方式", "1φ3W")); })
        << QStringList{"面積 A: 30 m² → 29.25 m²", "保存時になかった行: 配電方式 = 1φ3W"};
    QTest::newRow("a row moved") << with([](Figures_& f) { std::swap(f[1], f[2]); }) << rows << QStringList();

    // A file saved when figures were rounded otherwise: the same exact figure
    // is the same figure, and a note is the same note when each of its
    // figures is a rounding of the one computed now.
    QTest::newRow("rounded otherwise, the exact figure alike")
        << with([](Figures_& f) { f[2].value = "0.99"; }) << rows << QStringList();
    const auto verdict = [](const char* percent, const char* limit) {
        return std::string(percent) + " % — 120 m 以下の目安 " + limit + " %（構内変圧器）以内";
    };
    Figures_ noted = rows;
    noted.push_back(figure(verdict("2.91", "5"), ""));
    noted.back().exactNote = verdict("2.91272727272727", "5");
    QTest::newRow("a note rounded up then, to nearest now")
        << with([&](Figures_& f) { f.push_back(figure(verdict("2.92", "5"), "")); }) << noted << QStringList();
    QTest::newRow("a note with a figure that is no rounding of now's")
        << with([&](Figures_& f) { f.push_back(figure(verdict("2.95", "5"), "")); }) << noted
        << QStringList{QString::fromStdString("保存時になかった行: " + verdict("2.91", "5")),
                       QString::fromStdString("保存時にだけあった行: " + verdict("2.95", "5"))};
    QTest::newRow("a note with another limit")
        << with([&](Figures_& f) { f.push_back(figure(verdict("2.92", "6"), "")); }) << noted
        << QStringList{QString::fromStdString("保存時になかった行: " + verdict("2.91", "5")),
                       QString::fromStdString("保存時にだけあった行: " + verdict("2.92", "6"))};
}

void ReplayTest::figuresAreMatchedByWhatTheyAre()
{
    QFETCH(Figures_, stored);
    QFETCH(Figures_, now);
    QFETCH(QStringList, lines);
    QCOMPARE(qlist(changedFigures(stored, now)), lines);
}

void ReplayTest::aReplayThatDiffersFromTheStoredFigures()
{
    Replayed again;
    QCOMPARE(QString::fromStdString(replayNamed("voltage drop", dropInputs(), again)), QString());
    QCOMPARE(again.block, blockNamed("voltage drop"));
    const Figures_ now = storedFigures(sheetRows(again.sheet, Figures::Rounded),
                                       sheetRows(again.sheet, Figures::Exact));
    QVERIFY(changedFigures(now, now).empty());

    // The drop as a file stored it: 4.46 V where 150 A over 100 m of 60 sq gives 4.45 V.
    Figures_ stored = now;
    const auto drop = std::find_if(stored.begin(), stored.end(),
                                   [](const StoredFigure& f) { return f.caption == "電圧降下 e"; });
    QVERIFY(drop != stored.end());
    QCOMPARE(QString::fromStdString(drop->value), QStringLiteral("4.45"));
    drop->value = drop->exact = "4.46";
    QCOMPARE(qlist(changedFigures(stored, now)), QStringList{"電圧降下 e: 4.46 V → 4.45 V"});

    // A wiring system chosen otherwise gives other figures from the same texts.
    NamedInputs threePhase = dropInputs();
    threePhase.choices[0].second = "three_phase_three_wire";
    Replayed other;
    QVERIFY(replayNamed("voltage drop", threePhase, other).empty());
    QVERIFY(!changedFigures(
                 now, storedFigures(sheetRows(other.sheet, Figures::Rounded), sheetRows(other.sheet, Figures::Exact)))
                 .empty());

    Replayed none;
    QCOMPARE(QString::fromStdString(replayNamed("solar panel", dropInputs(), none)),
             QStringLiteral("この Ohmbrel にない計算「solar panel」です"));
    QVERIFY(!none.block);
}

QTEST_MAIN(ReplayTest)
#include "replay_test.moc"
