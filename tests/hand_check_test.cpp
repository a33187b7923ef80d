// SPDX-License-Identifier: GPL-3.0-or-later
// Every result line of a sheet redone by hand from what it prints, as a
// checker (照査) does: the substituted formula worked out from its printed
// figures, each of them printed on another line of the sheet or a constant of
// the formula; a figure written before ≒ equal to that; the result that value
// rounded once by its quantity's rule, marked ≒ exactly where the rounding
// changed it, and the same as the exact value rounded. Then the guards: a
// figure beside a limit is never written on the far side of it.
#include "blocks/pages.h"
#include "blocks/sheet.h"
#include "support/formula_reader.h"
#include "support/recording_fields.h"
#include "values/field_values.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace ohm;
using ohm::test::FormulaReader;
using ohm::test::RecordingFields;

using Inputs = std::map<std::string, std::string>;
Q_DECLARE_METATYPE(Inputs)

namespace {

const Block* blockNamed(std::string_view name)
{
    for (const Block* block : allBlocks())
        if (block->name == name)
            return block;
    return nullptr;
}

Sheet sheetOf(const Block& block, const std::string& radio, const Inputs& inputs)
{
    RecordingFields fields;
    if (!radio.empty())
        fields.checked = {radio};
    for (const auto& [field, text] : inputs)
        fields.texts[field] = text;
    Sheet sheet;
    block.sheet(block, fields, sheet);
    return sheet;
}

// The plain decimals of a text, in order: "(6.5×4.5)/(2.7×(6.5+4.5))" ->
// 6.5 4.5 2.7 6.5 4.5; a minus in front of one is its sign.
std::vector<std::string> figuresIn(std::string_view text)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto digit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
        if (!digit(i)) {
            ++i;
            continue;
        }
        std::size_t start = i > 0 && text[i - 1] == '-' ? i - 1 : i;
        while (digit(i) || (i + 1 < text.size() && text[i] == '.' && digit(i + 1)))
            ++i;
        out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

// The same number however many zeros end its fraction: "0.0" and "0", "4.50" and "4.5".
bool sameNumber(std::string a, std::string b)
{
    for (std::string* s : {&a, &b})
        if (s->find('.') != std::string::npos) {
            s->erase(s->find_last_not_of('0') + 1);
            if (s->back() == '.')
                s->pop_back();
        }
    return a == b;
}

int decimalsOf(const std::string& figure)
{
    const std::size_t point = figure.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(figure.size() - point - 1);
}

// A result line as printed, taken apart: "caption = formula = substituted
// [= worked] (= | ≒) value unit".
struct PrintedLine {
    std::string substituted = {}, worked = {}, relation = {}, value = {};
};

std::optional<PrintedLine> taken(const std::string& line, const SheetRow& row)
{
    const std::string head = row.caption + " = " + row.formula + " = ";
    if (!line.starts_with(head))
        return std::nullopt;
    std::string rest = line.substr(head.size());
    if (!row.unit.empty()) {
        if (!rest.ends_with(" " + row.unit))
            return std::nullopt;
        rest.resize(rest.size() - row.unit.size() - 1);
    }
    // The last relation ends the working; a worked figure sits before it.
    const std::size_t approx = rest.rfind(" ≒ "), equal = rest.rfind(" = ");
    const bool rounded = approx != std::string::npos && (equal == std::string::npos || approx > equal);
    const std::size_t at = rounded ? approx : equal;
    if (at == std::string::npos)
        return std::nullopt;
    PrintedLine p{.relation = rounded ? "≒" : "=", .value = rest.substr(at + (rounded ? 5 : 3))};
    std::string working = rest.substr(0, at);
    if (rounded && working.rfind(" = ") != std::string::npos) {
        p.worked = working.substr(working.rfind(" = ") + 3);
        working.resize(working.rfind(" = "));
    }
    p.substituted = working;
    return p;
}

// Redoes every result line of the sheet; a message for each that does not
// add up, and the count of lines redone.
std::vector<std::string> redo(const Sheet& sheet, int* redone = nullptr)
{
    std::vector<std::string> faults;
    const std::vector<SheetRow> rows = sheetRows(sheet);
    const auto& entries = sheet.entries();
    // A figure substituted may be printed under its line as well (the
    // nominal voltage's note follows the percentage): the sheet is read whole.
    std::string sheetText;
    for (const SheetRow& row : rows)
        sheetText += rowLine(row) + "\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SheetRow& row = rows[i];
        const std::string line = rowLine(row);
        const auto* result = std::get_if<SheetResult>(&entries[i]);
        const auto fault = [&](const std::string& what) { faults.push_back(line + ": " + what); };
        if (row.kind == SheetRow::Kind::Lookup && line.find("≒") != std::string::npos)
            fault("a figure from a table is written as it is");
        if (!result || result->value == kUndefinedText)
            continue;
        const std::optional<PrintedLine> p = taken(line, row);
        if (!p) {
            fault("not caption = formula = substituted = result");
            continue;
        }
        // Every figure substituted is printed on another line, or is the formula's own constant.
        std::string others = sheetText;
        others.erase(others.find(line + "\n"), line.size() + 1);
        const std::vector<std::string> printed = figuresIn(others), constants = figuresIn(row.formula);
        for (std::string figure : figuresIn(p->substituted)) {
            if (figure.starts_with('-') && p->substituted.find("(" + figure + ")") == std::string::npos)
                figure.erase(0, 1);
            if (std::find(printed.begin(), printed.end(), figure) == printed.end()
                && std::find(constants.begin(), constants.end(), figure) == constants.end())
                fault(figure + " is printed on no other line");
        }
        const std::optional<double> worked = FormulaReader(p->substituted).value();
        if (!worked) {
            fault("the substituted formula does not work out");
            continue;
        }
        const std::string byHand = formatNumber(*worked);
        if (!p->worked.empty() && !sameNumber(p->worked, byHand))
            fault("written as " + p->worked + " before ≒, worked out as " + byHand);
        const RoundingRule* rule = roundingRule(result->rounding);
        const int decimals = decimalsOf(p->value);
        if (rule && decimals < rule->decimals)
            fault("fewer decimals than " + std::to_string(rule->decimals));
        const std::string expected = rule ? roundShown(byHand, decimals, rule->side) : byHand;
        if (p->value != expected)
            fault(byHand + " rounds to " + expected);
        if (rule && roundShown(result->value, decimals, rule->side) != p->value)
            fault("the exact " + result->value + " rounds otherwise");
        if ((p->relation == "≒") == sameNumber(byHand, p->value))
            fault("≒ where rounding changed nothing, or = where it did");
        if (redone)
            ++*redone;
    }
    return faults;
}

QString joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return QString::fromStdString(out);
}

} // namespace

class HandCheckTest : public QObject {
    Q_OBJECT

private slots:
    void linesAddUp_data();
    void linesAddUp();
    void everySheetAddsUp_data();
    void everySheetAddsUp();
};

void HandCheckTest::linesAddUp_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QStringList>("lines"); // printed lines of the sheet, each redone

    // N, and row 2's excess per dwelling and dwellings; rows 3 and 4 empty.
    const auto transformer = [](const char* n, const char* excess, const char* dwellings) {
        return Inputs{{"Text29", n},   {"Text31", excess}, {"Text32", dwellings}, {"Text34", "0"},
                      {"Text35", "0"}, {"Text37", "0"},    {"Text38", "0"}};
    };
    const Inputs drop3 = {{"Text13", "50"}, {"Text14", "120"}, {"Text15", "38"}, {"Text18", "4"}};
    // clang-format off
    QTest::newRow("a drop of 4.863 V is 4.86 V, carried as written")
        << "voltage drop" << "Option2" << drop3
        << QStringList{"電圧降下 e = K×L×I/(1000×A) = 30.8×120×50/(1000×38) ≒ 4.86 V",
                       "電圧降下率 = e×100/V = 4.86×100/200 = 2.43 %"};
    QTest::newRow("a percentage of no 14-digit drop")
        << "voltage drop" << "Option1" << Inputs{{"Text13", "90"}, {"Text14", "100"}, {"Text15", "55"}, {"Text18", "4"}}
        << QStringList{"電圧降下率 = e×100/V = 2.91×100/100 = 2.91 %"};
    // 4.87 V would make the 200 V percentage 2.435 → 2.44, where the exact 2.4327 is 2.43.
    QTest::newRow("a drop carries a decimal for the percentage under it")
        << "voltage drop" << "Option3" << Inputs{{"Text13", "41"}, {"Text14", "100"}, {"Text15", "30"}, {"Text18", "4"}}
        << QStringList{"電圧降下 e = K×L×I/(1000×A) = 35.6×100×41/(1000×30) ≒ 4.865 V",
                       "電圧降下率 = e×100/V = 4.865×100/100 = 4.865 ≒ 4.87 %",
                       "電圧降下率（200 V の回路） = e×100/V = 4.865×100/200 = 2.4325 ≒ 2.43 %"};
    QTest::newRow("a limit is never written above its value")
        << "voltage drop" << "Option1" << Inputs{{"Text13", "150"}, {"Text14", "100"}, {"Text15", "60"}, {"Text18", "4"}}
        << QStringList{"4 V 以内の最長こう長 L = 1000×A×e/(K×I) = 1000×60×4/(17.8×150) ≒ 89.8 m"};
    QTest::newRow("the feeder's current from its total as written")
        << "apartment main feeder" << "" << Inputs{{"Text24", "7.68"}, {"Text25", "4"}}
        << QStringList{"総容量 = p×n×f = 7.68×4×1 = 30.72 ≒ 30.7 KVA", "電流 I = 総容量/0.2 = 30.72/0.2 = 153.6 A"};
    QTest::newRow("the transformer's total from its rows as written")
        << "apartment transformer" << "" << transformer("8", "4", "4")
        << QStringList{"容量（1行目） = N×3×f1 = 8×3×0.87 = 20.88 ≒ 20.9 KVA",
                       "容量（2行目） = d2×c2×f2 = 4×4×0.64 = 10.24 ≒ 10.2 KVA",
                       "総容量 = r1+r2+r3+r4 = 20.88+10.24+0.0+0.0 = 31.12 ≒ 31.1 KVA"};
    // 3×1.2345×0.64 = 2.37024 is too long to write before ≒: the total takes it as 2.4.
    QTest::newRow("a long row is carried as rounded")
        << "apartment transformer" << "" << transformer("8", "1.2345", "3")
        << QStringList{"容量（2行目） = d2×c2×f2 = 3×1.2345×0.64 ≒ 2.4 KVA",
                       "総容量 = r1+r2+r3+r4 = 20.88+2.4+0.0+0.0 = 23.28 ≒ 23.3 KVA"};
    QTest::newRow("the room")
        << "room illumination" << "" << Inputs{{"Text1", "6.5"}, {"Text2", "4.5"}, {"Text3", "2.7"}, {"Text6", "500"},
                                             {"Text7", "3000"}, {"Text8", "0.4"}, {"Text9", "0.7"}, {"Text10", "12"}}
        << QStringList{"面積 A = X×Y = 6.5×4.5 = 29.25 m²", "部屋指数 = (X×Y)/(h×(X+Y)) = (6.5×4.5)/(2.7×(6.5+4.5)) ≒ 0.98",
                       "平均照度E = (F×N×U×M)/(X×Y) = (3000×12×0.4×0.7)/(6.5×4.5) ≒ 345 lx",
                       "所要LAMP数 = (E×X×Y)/(F×U×M) = (500×6.5×4.5)/(3000×0.4×0.7) ≒ 17.41 本"};
    QTest::newRow("motor mains: figures from the table as they are")
        << "motor mains" << "" << Inputs{{"Text19", "15.7"}}
        << QStringList{"最小電線ｻｲｽﾞ = 22 sq（15.7 KW 以下 → 22 sq, 125 A）"};
    QTest::newRow("cable: a figure from the table as it is")
        << "cable allowable current" << "Option4" << Inputs{{"Text22", "60"}}
        << QStringList{"許容電流 = 105 A（CV 60 sq → 105 A）"};

    // The guards, at their limits: more decimals rather than the far side.
    QTest::newRow("current just below a step: more decimals")
        << "apartment main feeder" << "" << Inputs{{"Text24", "34.992"}, {"Text25", "1"}}
        << QStringList{"電流 I = 総容量/0.2 = 34.992/0.2 = 174.96 A", "ﾒｲﾝSW = 175 A（I < 175 A → 175 A, 60 sq）"};
    QTest::newRow("current on a step: rounded")
        << "apartment main feeder" << "" << Inputs{{"Text24", "35"}, {"Text25", "1"}}
        << QStringList{"電流 I = 総容量/0.2 = 35.0/0.2 = 175.0 A", "ﾒｲﾝSW = 200 A（I < 200 A → 200 A, 100 sq）"};
    QTest::newRow("current just above a step: rounded")
        << "apartment main feeder" << "" << Inputs{{"Text24", "35.004"}, {"Text25", "1"}}
        << QStringList{"電流 I = 総容量/0.2 = 35.004/0.2 = 175.02 ≒ 175.0 A", "ﾒｲﾝSW = 200 A（I < 200 A → 200 A, 100 sq）"};
    QTest::newRow("total just above a transformer: more decimals")
        << "apartment transformer" << "" << transformer("1", "26.625", "1")
        << QStringList{"総容量 = r1+r2+r3+r4 = 3.0+17.04+0.0+0.0 = 20.04 KVA",
                       "Tr容量 = 30 KVA（総容量 ≦ 30 KVA の最小の標準容量）"};
    QTest::newRow("total on a transformer: rounded")
        << "apartment transformer" << "" << transformer("1", "26.5625", "1")
        << QStringList{"総容量 = r1+r2+r3+r4 = 3.0+17.0+0.0+0.0 = 20.0 KVA",
                       "Tr容量 = 20 KVA（総容量 ≦ 20 KVA の最小の標準容量）"};
    const Inputs oneByOne = {{"Text1", "1"}, {"Text2", "1"}, {"Text7", "100"}, {"Text8", "1"}, {"Text9", "1"}};
    const auto lamps = [&](const char* e) { Inputs in = oneByOne; in["Text6"] = e; return in; };
    QTest::newRow("lamps just above a whole number: more decimals")
        << "room illumination" << "" << lamps("1700.4")
        << QStringList{"所要LAMP数 = (E×X×Y)/(F×U×M) = (1700.4×1×1)/(100×1×1) = 17.004 本", "→ 器具は 18 本（端数を切り上げ）"};
    QTest::newRow("lamps on a whole number")
        << "room illumination" << "" << lamps("1700")
        << QStringList{"所要LAMP数 = (E×X×Y)/(F×U×M) = (1700×1×1)/(100×1×1) = 17.00 本", "→ 器具は 17 本（端数を切り上げ）"};
    QTest::newRow("lamps just below a whole number: rounded")
        << "room illumination" << "" << lamps("1699.6")
        << QStringList{"所要LAMP数 = (E×X×Y)/(F×U×M) = (1699.6×1×1)/(100×1×1) = 16.996 ≒ 17.00 本", "→ 器具は 17 本（端数を切り上げ）"};
    QTest::newRow("a required size just above a standard one: more decimals")
        << "voltage drop" << "Option3" << Inputs{{"Text13", "1000"}, {"Text14", "38.004"}, {"Text15", "60"}, {"Text18", "35.6"}}
        << QStringList{"線ｻｲｽﾞ A = K×L×I/(1000×e) = 35.6×38.004×1000/(1000×35.6) = 38.004 sq", "→ 標準サイズでは 60 sq"};
    QTest::newRow("a drop just above the allowed: more decimals, the guideline too")
        << "voltage drop" << "Option1" << Inputs{{"Text13", "150"}, {"Text14", "100"}, {"Text15", "66.7"}, {"Text18", "4"}}
        << QStringList{"電圧降下 e = K×L×I/(1000×A) = 17.8×100×150/(1000×66.7) ≒ 4.003 V",
                       "→ e = 4.003 V は許容値 4 V を超過",
                       "電圧降下率 = e×100/V = 4.003×100/100 = 4.003 %",
                       "→ 4.003 % — 120 m 以下の目安 5 %（構内変圧器）以内、4 %（低圧受電）超過（目安との照合のみ）"};
    QTest::newRow("a drop just within the allowed: rounded")
        << "voltage drop" << "Option1" << Inputs{{"Text13", "150"}, {"Text14", "100"}, {"Text15", "66.76"}, {"Text18", "4"}}
        << QStringList{"電圧降下 e = K×L×I/(1000×A) = 17.8×100×150/(1000×66.76) ≒ 4.00 V",
                       "→ e = 4.00 V は許容値 4 V 以内"};
    // clang-format on
}

void HandCheckTest::linesAddUp()
{
    QFETCH(QString, block);
    QFETCH(QString, radio);
    QFETCH(Inputs, inputs);
    QFETCH(QStringList, lines);
    const Block* b = blockNamed(block.toStdString());
    QVERIFY(b);
    const Sheet sheet = sheetOf(*b, radio.toStdString(), inputs);
    const QString text = QString::fromStdString(sheet.textRows());
    for (const QString& line : lines)
        QVERIFY2(text.contains(QStringLiteral("  ") + line + u'\n'), qPrintable(line + u'\n' + text));
    int redone = 0;
    QCOMPARE(joined(redo(sheet, &redone)), QString());
    // The lookups' blocks have no line to redo; every other has some.
    QVERIFY(redone > 0 || block == u"motor mains" || block == u"cable allowable current");
}

void HandCheckTest::everySheetAddsUp_data()
{
    QTest::addColumn<QList<double>>("values"); // given to each block's text fields in turn, then repeated
    QTest::newRow("every field 1") << QList<double>{1};
    QTest::newRow("distinct primes") << QList<double>{2, 3, 5, 7, 11, 13, 17, 19, 23};
    QTest::newRow("fractions and negatives") << QList<double>{6.5, -4.5, 0.25, 30, -1.5, 12, 0.7};
    QTest::newRow("large counts") << QList<double>{40, 25, 120, 3000, 45, 0.4, 17};
    QTest::newRow("thirds and sevenths") << QList<double>{1.0 / 3, 2.0 / 7, 85, 120, 5.236, 0.9, 31};
    QTest::newRow("near the halves") << QList<double>{4.865, 2.435, 17.25, 0.125, 34.99, 66.7, 6};
}

void HandCheckTest::everySheetAddsUp()
{
    QFETCH(QList<double>, values);
    int redone = 0;
    for (const Block* block : allBlocks())
        for (const char* radio : {"", "Option1", "Option2", "Option3", "Option4", "Option5", "Option6"}) {
            Inputs inputs;
            qsizetype next = 0;
            for (const ControlDef& c : block->controls)
                if (c.kind == ControlKind::TextField)
                    inputs[std::string(c.name)] = formatNumber(values[next++ % values.size()]);
            const Sheet sheet = sheetOf(*block, radio, inputs);
            QCOMPARE(joined(redo(sheet, &redone)), QString());
        }
    QVERIFY(redone >= 40);
}

QTEST_APPLESS_MAIN(HandCheckTest)
#include "hand_check_test.moc"
