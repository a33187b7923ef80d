// SPDX-License-Identifier: GPL-3.0-or-later
// Every block's handlers, run without a display against a recording window:
// a handler touches only its own block's controls, and the only Change chain
// is the one from the capacity per dwelling to the dwelling count. Every
// block's sheet prints the formula its tooltip shows, and its substituted
// formula, worked out again here, gives the value it prints.
#include "blocks/block_check.h"
#include "blocks/block_tables.h"
#include "blocks/pages.h"
#include "blocks/sheet.h"
#include "support/formula_reader.h"
#include "support/recording_fields.h"
#include "values/field_values.h"

#include <QTest>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace ohm;
using ohm::test::FormulaReader;
using ohm::test::RecordingFields;

Q_DECLARE_METATYPE(const ohm::Block*)

namespace {

std::set<std::string> watchedFields()
{
    std::set<std::string> watched;
    for (const Block* block : allBlocks())
        for (const Handler& h : block->handlers)
            if (h.event == Event::Change)
                watched.emplace(h.control);
    return watched;
}

// Each radio of the window checked in turn, so every branch of a sheet runs.
const char* const kRadioChoices[] = {"", "Option1", "Option2", "Option3", "Option4", "Option5", "Option6"};

// Whether a tooltip states "… = formula", the formula whole (followed by a
// space, a line break or the end, so "/ 0.25" does not pass for "/ 0.2").
bool holdsFormula(const std::string& tips, const std::string& formula)
{
    const std::string stated = " = " + formula;
    for (std::size_t at = tips.find(stated); at != std::string::npos; at = tips.find(stated, at + 1)) {
        const std::size_t end = at + stated.size();
        if (end == tips.size() || tips[end] == ' ' || tips[end] == '\n')
            return true;
    }
    return false;
}

const FieldNote* noteOf(const Block& block, std::string_view field)
{
    for (const FieldNote& note : block.notes)
        if (note.field == field)
            return &note;
    return nullptr;
}

} // namespace

class BlocksTest : public QObject {
    Q_OBJECT

private slots:
    void handlersTouchOnlyTheirOwnBlock();
    void onlyTheDwellingCountChains();
    void sheetsReadOnlyTheirBlockAndWriteNothing();
    void tablesAreWholeAndReadOnlyTheirBlock();
    void controlNamesAreUnique();
    void everyNameABlockUsesIsItsControl();
    void aWrongNameIsFound_data();
    void aWrongNameIsFound();
    void everyBlockIsOnOnePage();
    void sheetsJoinIntoOneDocument();
    void sheetFormulasAreTheTooltips();
    void substitutedFormulasGiveTheirValues_data();
    void substitutedFormulasGiveTheirValues();
    void roundedFiguresAreOnTheSafeSide_data();
    void roundedFiguresAreOnTheSafeSide();
};

void BlocksTest::handlersTouchOnlyTheirOwnBlock()
{
    for (const Block* block : allBlocks()) {
        std::set<std::string> own;
        for (const ControlDef& c : block->controls)
            own.emplace(c.name);
        for (const Handler& h : block->handlers) {
            // With each radio of the page checked in turn, so every branch runs.
            for (const char* radio : kRadioChoices) {
                RecordingFields fields;
                fields.checked = {radio};
                h.run(fields);
                for (const std::string& name : fields.touched)
                    QVERIFY2(own.count(name), (std::string(block->name) + " touches " + name).c_str());
            }
        }
    }
}

void BlocksTest::onlyTheDwellingCountChains()
{
    // A Change handler that sets a watched field starts a chain. The only one is
    // Text24 -> Text25, and Text25's own rule sets no watched field, so it ends there.
    const std::set<std::string> watched = watchedFields();
    std::map<std::string, std::set<std::string>> chains;
    for (const Block* block : allBlocks())
        for (const Handler& h : block->handlers) {
            RecordingFields fields;
            h.run(fields);
            for (const std::string& name : fields.written)
                if (watched.count(name) && h.event == Event::Change)
                    chains[std::string(h.control)].insert(name);
                else if (watched.count(name))
                    QFAIL(("a button writes the watched field " + name).c_str());
        }
    QCOMPARE(chains.size(), std::size_t(1));
    QCOMPARE(chains.begin()->first, std::string("Text24"));
    QCOMPARE(chains.begin()->second, std::set<std::string>{"Text25"});
}

void BlocksTest::sheetsReadOnlyTheirBlockAndWriteNothing()
{
    for (const Block* block : allBlocks()) {
        QVERIFY2(block->sheet, block->name.data());
        std::set<std::string> own;
        for (const ControlDef& c : block->controls)
            own.emplace(c.name);
        for (const char* radio : kRadioChoices) {
            RecordingFields fields;
            fields.checked = {radio};
            Sheet sheet;
            block->sheet(*block, fields, sheet);
            QVERIFY(!sheet.entries().empty());
            QVERIFY2(fields.written.empty(), block->name.data());
            for (const std::string& name : fields.touched)
                QVERIFY2(own.count(name), (std::string(block->name) + " sheet reads " + name).c_str());
        }
    }
}

void BlocksTest::tablesAreWholeAndReadOnlyTheirBlock()
{
    // Every block has tables; each row is as wide as its headers, the marked
    // row is one of them, and building them writes nothing and reads only the
    // block's own controls. Unset fields read as 1 and as 0 in turn.
    for (const Block* block : allBlocks()) {
        std::set<std::string> own;
        for (const ControlDef& c : block->controls)
            own.emplace(c.name);
        for (const char* radio : {"", "Option1", "Option2", "Option3", "Option4", "Option5", "Option6"})
            for (const char* text : {"1", "0", "1e308"}) {
                RecordingFields fields;
                fields.checked = {radio};
                for (const ControlDef& c : block->controls)
                    if (c.kind == ControlKind::TextField)
                        fields.texts[std::string(c.name)] = text;
                const BlockTables tables = blockTables(*block, fields);
                const std::string where = std::string(block->name) + " (" + radio + ", " + text + ")";
                QVERIFY2(!tables.tables.empty(), where.c_str());
                for (const LookupTable& t : tables.tables) {
                    QVERIFY2(!t.caption.empty() && !t.headers.empty() && !t.rows.empty(), where.c_str());
                    for (const auto& row : t.rows)
                        QVERIFY2(row.size() == t.headers.size(), (where + ": " + t.caption).c_str());
                    QVERIFY2(t.selected >= -1 && t.selected < static_cast<int>(t.rows.size()),
                             (where + ": " + t.caption).c_str());
                }
                QVERIFY2(fields.written.empty(), where.c_str());
                for (const std::string& name : fields.touched)
                    QVERIFY2(own.count(name), (where + " tables read " + name).c_str());
            }
    }
}

void BlocksTest::controlNamesAreUnique()
{
    std::set<std::string> names{"SSTab1", "Label8"};
    std::size_t count = 2;
    for (const Block* block : allBlocks())
        for (const ControlDef& c : block->controls) {
            names.emplace(c.name);
            ++count;
        }
    QCOMPARE(names.size(), count);
    // Text1-Text41, Label1-Label82, Command1-Command6, Option1-Option6, SSTab1.
    QCOMPARE(count, std::size_t(41 + 82 + 6 + 6 + 1));
}

void BlocksTest::everyNameABlockUsesIsItsControl()
{
    for (const Block* block : allBlocks()) {
        std::string faults;
        for (const std::string& fault : controlNameFaults(*block))
            faults += fault + "\n";
        QVERIFY2(faults.empty(), faults.c_str());
    }
}

namespace fake {

// A block of one input, one result, a button and two radio buttons, whose
// parts each name one control; the test swaps in a part that names a wrong one.
constexpr ControlDef kControls[] = {
    {"Label1", ControlKind::Label, "見出し", 0, 0, 600, 255},
    {"Label2", ControlKind::Label, "長さ", 0, 300, 600, 255},
    {"Text1", ControlKind::TextField, "0", 700, 300, 600, 270},
    {"Text2", ControlKind::TextField, "0", 700, 600, 600, 270, Role::Locked},
    {"Command1", ControlKind::Button, "計算", 1400, 300, 600, 255},
    {"Option1", ControlKind::RadioButton, "", 0, 900, 255, 255},
    {"Option2", ControlKind::RadioButton, "", 600, 900, 255, 255},
};
void copy(Fields& f)
{
    f.setText("Text2", f.text("Text1"));
}
void copyIntoLabel(Fields& f)
{
    f.setText("Label2", f.text("Text1"));
}
void readsMissingField(Fields& f)
{
    if (f.isChecked("Option2")) // only in one radio state
        f.setText("Text2", f.text("Text9"));
}
constexpr Handler kHandlers[] = {{Event::Click, "Command1", copy}};
constexpr Handler kClickOnField[] = {{Event::Click, "Text1", copy}};
constexpr Handler kChangeOfNone[] = {{Event::Click, "Command1", copy}, {Event::Change, "Text7", copy}};
constexpr Handler kWritesLabel[] = {{Event::Click, "Command1", copyIntoLabel}};
constexpr Handler kInOneState[] = {{Event::Click, "Command1", readsMissingField}};
constexpr std::string_view kMembers[] = {"Option1", "Option2"};
constexpr std::string_view kWrongMembers[] = {"Option1", "Option3"};
constexpr RadioGroupDef kGroups[] = {{"Choice", kMembers, ""}};
constexpr RadioGroupDef kWrongGroups[] = {{"Choice", kWrongMembers, ""}};
constexpr RadioGroupDef kWrongStart[] = {{"Choice", kMembers, "Text1"}};
std::string noteText()
{
    return "";
}
constexpr FieldNote kWrongNotes[] = {{"Text8", noteText}};
void goodSheet(const Block& b, const Fields& f, Sheet& s)
{
    s.heading(b, b.heading);
    s.input(b, f, "Text1");
}
void sheetWithWrongCaption(const Block& b, const Fields&, Sheet& s)
{
    s.result(b, {.field = "Text5", .formula = "X", .substituted = "1", .value = 1});
}
void tablesReadingRadioAsField(const Block&, const Fields& f, BlockTables&)
{
    f.text("Option1");
}

constexpr FileName kNames[] = {{"Text1", "width"}, {"Choice", "choice"}, {"Option1", "one"}, {"Option2", "two"}};
constexpr FileName kUnnamedInput[] = {{"Choice", "choice"}, {"Option1", "one"}, {"Option2", "two"}};
constexpr FileName kNameTwice[] = {{"Text1", "width"}, {"Choice", "choice"}, {"Option1", "one"}, {"Option2", "one"}};
constexpr FileName kResultNamed[] = {
    {"Text1", "width"}, {"Text2", "area"}, {"Choice", "choice"}, {"Option1", "one"}, {"Option2", "two"}};
constexpr FileName kNotWords[] = {{"Text1", "Width"}, {"Choice", "choice"}, {"Option1", "one"}, {"Option2", "two"}};

constexpr Block kSound{"fake", kControls, kHandlers, kGroups, {}, goodSheet, nullptr, "Label1", kNames};

} // namespace fake

void BlocksTest::aWrongNameIsFound_data()
{
    QTest::addColumn<const Block*>("block");
    QTest::addColumn<QString>("fault"); // empty: the block is sound

    using namespace fake;
    static constexpr Block kBlocks[] = {
        kSound,
        {"fake", kControls, kHandlers, kGroups, {}, goodSheet, nullptr, "Label9", kNames},
        {"fake", kControls, kHandlers, kGroups, {}, goodSheet, nullptr, "Text1", kNames},
        {"fake", kControls, kClickOnField, kGroups, {}, goodSheet, nullptr, "Label1", kNames},
        {"fake", kControls, kChangeOfNone, kGroups, {}, goodSheet, nullptr, "Label1", kNames},
        {"fake", kControls, kWritesLabel, kGroups, {}, goodSheet, nullptr, "Label1", kNames},
        {"fake", kControls, kInOneState, kGroups, {}, goodSheet, nullptr, "Label1", kNames},
        {"fake", kControls, kHandlers, kWrongGroups, {}, goodSheet, nullptr, "Label1", kNames},
        {"fake", kControls, kHandlers, kWrongStart, {}, goodSheet, nullptr, "Label1", kNames},
        {"fake", kControls, kHandlers, kGroups, kWrongNotes, goodSheet, nullptr, "Label1", kNames},
        {"fake", kControls, kHandlers, kGroups, {}, sheetWithWrongCaption, nullptr, "Label1", kNames},
        {"fake", kControls, kHandlers, kGroups, {}, goodSheet, tablesReadingRadioAsField, "Label1", kNames},
        {"fake", kControls, kHandlers, kGroups, {}, goodSheet, nullptr, "Label1", kUnnamedInput},
        {"fake", kControls, kHandlers, kGroups, {}, goodSheet, nullptr, "Label1", kNameTwice},
        {"fake", kControls, kHandlers, kGroups, {}, goodSheet, nullptr, "Label1", kResultNamed},
        {"fake", kControls, kHandlers, kGroups, {}, goodSheet, nullptr, "Label1", kNotWords},
    };
    // clang-format off
    QTest::newRow("sound") << &kBlocks[0] << "";
    QTest::newRow("heading of no control") << &kBlocks[1] << "fake: Label9 (its heading) is no control of the block";
    QTest::newRow("heading that is a field") << &kBlocks[2] << "fake: Text1 (its heading) is no label";
    QTest::newRow("Click on a field") << &kBlocks[3] << "fake: Text1 (a Click handler) is no button";
    QTest::newRow("Change of no control") << &kBlocks[4] << "fake: Text7 (a Change handler) is no control of the block";
    QTest::newRow("handler writes a label") << &kBlocks[5] << "fake: Label2 (a handler) is no text field";
    QTest::newRow("handler reads a missing field in one radio state") << &kBlocks[6] << "fake: Text9 (a handler) is no control of the block";
    QTest::newRow("radio member of no control") << &kBlocks[7] << "fake: Option3 (a radio group) is no control of the block";
    QTest::newRow("checked at start: no member") << &kBlocks[8] << "fake: Text1 (a radio group) is none of the group's members";
    QTest::newRow("note on no control") << &kBlocks[9] << "fake: Text8 (a field note) is no control of the block";
    QTest::newRow("sheet caption of no control") << &kBlocks[10] << "fake: Text5 (a caption or unit lookup) is no control of the block";
    QTest::newRow("tables read a radio as a field") << &kBlocks[11] << "fake: Option1 (the tables) is no text field";
    QTest::newRow("input without a file name") << &kBlocks[12] << "fake: Text1 (a file name) has no file name";
    QTest::newRow("one file name for two") << &kBlocks[13] << "fake: one (a file name) names two controls";
    QTest::newRow("result under a file name") << &kBlocks[14] << "fake: Text2 (a file name) is no input field, radio group or member";
    QTest::newRow("file name not in lower-case words") << &kBlocks[15] << "fake: Width (a file name) is not lower-case words joined by '_'";
    // clang-format on
}

void BlocksTest::aWrongNameIsFound()
{
    QFETCH(const Block*, block);
    QFETCH(QString, fault);
    const std::vector<std::string> faults = controlNameFaults(*block);
    QStringList found;
    for (const std::string& f : faults)
        found << QString::fromStdString(f);
    QCOMPARE(found, fault.isEmpty() ? QStringList() : QStringList{fault});
}

void BlocksTest::everyBlockIsOnOnePage()
{
    std::map<const Block*, int> pages;
    for (const Page& page : allPages()) {
        QVERIFY(!page.caption.empty());
        QVERIFY(!page.blocks.empty());
        for (const Block* block : page.blocks)
            QVERIFY2(pages.emplace(block, int(&page - allPages().data())).second, block->name.data());
    }
    QCOMPARE(pages.size(), allBlocks().size());
    for (const Block* block : allBlocks()) {
        QCOMPARE(pageIndexOf(*block), pages.at(block));
        QCOMPARE(&pageOf(*block), &allPages()[std::size_t(pages.at(block))]);
    }
}

void BlocksTest::sheetsJoinIntoOneDocument()
{
    // The report puts several sheets in one document: rows carry no document
    // around them, and a sheet alone is the same document as before.
    RecordingFields fields;
    fields.checked = {"Option2", "Option5"};
    std::vector<Sheet> sheets;
    for (const Page& page : allPages())
        sheets.push_back(pageSheet(page, fields));
    std::string text, rows;
    for (const Sheet& sheet : sheets) {
        QCOMPARE(sheet.text(), sheet.textRows());
        QCOMPARE(sheet.html(), sheetsHtml(std::span(&sheet, 1)));
        QVERIFY(sheet.htmlRows().starts_with("<tr><th colspan=\"5\">【"));
        QVERIFY(sheet.htmlRows().find("<table") == std::string::npos);
        text += (text.empty() ? "" : "\n") + sheet.textRows();
        rows += sheet.htmlRows();
    }
    QCOMPARE(sheetsText(sheets), text);
    const std::string html = sheetsHtml(sheets);
    QCOMPARE(html, "<html><head><meta charset=\"utf-8\"/></head><body><table border=\"1\">"
                   "<tr><th>項目</th><th>計算式</th><th>数値の代入</th><th>結果</th><th>単位</th></tr>"
                       + rows + "</table></body></html>");
    // Each page's heading stands once, in page order, after a blank line but the first.
    std::size_t at = 0;
    for (const Page& page : allPages()) {
        const std::size_t found = sheetsText(sheets).find(page.sheetHeading(), at);
        QVERIFY2(found != std::string::npos, page.sheetHeading().c_str());
        QVERIFY(found == 0 || sheetsText(sheets).substr(found - 2, 2) == "\n\n");
        at = found + 1;
    }
}

void BlocksTest::sheetFormulasAreTheTooltips()
{
    // A result's formula on the sheet is the one its field's tooltip shows (a
    // figure the page does not show, such as the feeder's current, is
    // explained in one of its block's tooltips), spaced as tooltips are.
    int checked = 0;
    for (const Block* block : allBlocks())
        for (const char* radio : kRadioChoices) {
            RecordingFields fields;
            fields.checked = {radio};
            Sheet sheet;
            block->sheet(*block, fields, sheet);
            for (const SheetEntry& entry : sheet.entries()) {
                const auto* result = std::get_if<SheetResult>(&entry);
                if (!result)
                    continue;
                const std::string shown = spacedFormula(result->formula);
                std::string tips;
                if (!result->field.empty()) {
                    const FieldNote* note = noteOf(*block, result->field);
                    QVERIFY2(note, result->field.c_str());
                    tips = note->text();
                } else {
                    for (const FieldNote& note : block->notes)
                        tips += note.text() + "\n";
                }
                QVERIFY2(holdsFormula(tips, shown), (result->caption + ": " + shown + " is in no tooltip").c_str());
                ++checked;
            }
        }
    QVERIFY(checked >= 12);
}

void BlocksTest::substitutedFormulasGiveTheirValues_data()
{
    QTest::addColumn<QList<double>>("values"); // given to each block's text fields in turn, then repeated
    QTest::newRow("every field 1") << QList<double>{1};
    QTest::newRow("distinct primes") << QList<double>{2, 3, 5, 7, 11, 13, 17, 19, 23};
    QTest::newRow("fractions and negatives") << QList<double>{6.5, -4.5, 0.25, 30, -1.5, 12, 0.7};
    QTest::newRow("large counts") << QList<double>{40, 25, 120, 3000, 45, 0.4, 17};
}

void BlocksTest::substitutedFormulasGiveTheirValues()
{
    // The constants a formula prints are the calculator's own: a text that
    // printed 100 where the arithmetic divides by 1000 gives another value here.
    QFETCH(QList<double>, values);
    int worked = 0;
    for (const Block* block : allBlocks())
        for (const char* radio : kRadioChoices) {
            RecordingFields fields;
            fields.checked = {radio};
            qsizetype next = 0;
            for (const ControlDef& c : block->controls)
                if (c.kind == ControlKind::TextField)
                    fields.texts[std::string(c.name)] = formatNumber(values[next++ % values.size()]);
            Sheet sheet;
            block->sheet(*block, fields, sheet);
            for (const SheetEntry& entry : sheet.entries()) {
                const auto* result = std::get_if<SheetResult>(&entry);
                if (!result)
                    continue;
                if (result->value == formatNumber(std::nan(""))) // "---": undefined, explained by a note
                    continue;
                // With exact figures the formula gives the value; with the
                // figures as written, what the line says it comes to.
                for (const auto& [substituted, value] :
                     {std::pair(result->substitutedText(Figures::Exact), result->value),
                      std::pair(result->substitutedText(Figures::Rounded), result->workedValue())}) {
                    const std::string what = result->caption + " = " + substituted + " = " + value;
                    const std::optional<double> worked_out = FormulaReader(substituted).value();
                    QVERIFY2(worked_out, what.c_str());
                    const double printed = readNumber(value);
                    QVERIFY2(std::abs(*worked_out - printed) <= 1e-12 * std::max(std::abs(printed), 1.0), what.c_str());
                }
                ++worked;
            }
        }
    QVERIFY(worked >= 12);
}

void BlocksTest::roundedFiguresAreOnTheSafeSide_data()
{
    QTest::addColumn<QList<double>>("values"); // given to each block's text fields in turn, then repeated
    QTest::newRow("every field 1") << QList<double>{1};
    QTest::newRow("distinct primes") << QList<double>{2, 3, 5, 7, 11, 13, 17, 19, 23};
    QTest::newRow("fractions and negatives") << QList<double>{6.5, -4.5, 0.25, 30, -1.5, 12, 0.7};
    QTest::newRow("large counts") << QList<double>{40, 25, 120, 3000, 45, 0.4, 17};
    QTest::newRow("thirds and sevenths") << QList<double>{1.0 / 3, 2.0 / 7, 85, 120, 5.236, 0.9, 31};
    QTest::newRow("tiny and huge") << QList<double>{1e-9, 3e12, 0.005, 7.77, 1e-17};
}

void BlocksTest::roundedFiguresAreOnTheSafeSide()
{
    // Every result a sheet rounds: the figure printed is on its rule's safe
    // side of the exact value, less than one unit of its last place away, and
    // is the one the sheet's text prints; the exact text prints the value.
    QFETCH(QList<double>, values);
    int rounded = 0;
    for (const Block* block : allBlocks())
        for (const char* radio : kRadioChoices) {
            RecordingFields fields;
            fields.checked = {radio};
            qsizetype next = 0;
            for (const ControlDef& c : block->controls)
                if (c.kind == ControlKind::TextField)
                    fields.texts[std::string(c.name)] = formatNumber(values[next++ % values.size()]);
            Sheet sheet;
            block->sheet(*block, fields, sheet);
            const std::string printed = sheet.textRows(), exact = sheet.textRows(Figures::Exact);
            for (const SheetEntry& entry : sheet.entries()) {
                const auto* result = std::get_if<SheetResult>(&entry);
                if (!result || result->rounding == Rounding::Exact || result->value == kUndefinedText)
                    continue;
                const RoundingRule* rule = roundingRule(result->rounding);
                QVERIFY2(rule, result->caption.c_str());
                const std::string figure = result->figure(Figures::Rounded);
                const std::string what = result->caption + ": " + result->value + " printed as " + figure;
                if (result->value.find('E') != std::string::npos && result->value.find("E-") == std::string::npos) {
                    QCOMPARE(figure, result->value); // 1E+15 and beyond: no decimals to round
                    continue;
                }
                const double p = readNumber(figure), x = readNumber(result->value);
                const double unit = std::pow(10.0, -rule->decimals);
                QVERIFY2(std::abs(p - x) < unit * (1 + 1e-9), what.c_str());
                switch (rule->side) {
                case RoundSide::Up:
                    QVERIFY2(p >= x, what.c_str());
                    break;
                case RoundSide::Down:
                    QVERIFY2(p <= x, what.c_str());
                    break;
                case RoundSide::Nearest:
                    QVERIFY2(std::abs(p - x) <= unit / 2 * (1 + 1e-9), what.c_str());
                    break;
                }
                // More decimals only where a guard or a later line needs them.
                const std::size_t point = figure.find('.');
                QVERIFY2((point == std::string::npos ? 0 : int(figure.size() - point - 1)) >= rule->decimals,
                         what.c_str());
                bool written = false;
                for (const char* relation : {" = ", " ≒ "})
                    for (const char* end : {" ", "\n"})
                        written = written || printed.find(relation + figure + end) != std::string::npos;
                QVERIFY2(written, what.c_str());
                QVERIFY2(exact.find(" = " + result->value) != std::string::npos, what.c_str());
                ++rounded;
            }
        }
    QVERIFY(rounded >= 40);
}

QTEST_APPLESS_MAIN(BlocksTest)
#include "blocks_test.moc"
