// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/motor_mains_block.h"

#include "blocks/block_layout.h"
#include "blocks/block_tables.h"
#include "blocks/sheet.h"
#include "calculators/motor_mains.h"
#include "values/field_values.h"

namespace ohm {
namespace {

using K = ControlKind;
using R = Role;

constexpr ControlDef kControls[] = {
    {"Label32", K::Label, "3φ3W 200V", 240, 480, 1215, 255},
    {"Command3", K::Button, "計算", 480, 720, 615, 255},
    {"Label33", K::Label, "電動機容量の総和", 1800, 720, 1455, 255},
    {"Text19", K::TextField, "15.7", 3360, 720, 735, 270},
    {"Label38", K::Label, "KW", 4200, 840, 255, 255},
    {"Label34", K::Label, "最小電線ｻｲｽﾞ", 480, 1080, 1215, 255},
    {"Text20", K::TextField, "22", 1800, 1080, 495, 270, R::Locked},
    {"Label35", K::Label, "遮断機容量", 2640, 1080, 975, 255},
    {"Text21", K::TextField, "125", 3600, 1080, 495, 270, R::Locked},
    {"Label37", K::Label, "sq", 2400, 1200, 255, 255},
    {"Label36", K::Label, "A", 4200, 1200, 255, 255},
};

void clickCommand3(Fields& f)
{
    const MotorMainsResult r = motorMainsSize(readField(f, "Text19"));
    writeField(f, "Text20", r.wireSize);
    writeField(f, "Text21", r.breaker);
}

void changeText19(Fields& f)
{
    resetFields(f, {"Text20", "Text21"});
}

constexpr Handler kHandlers[] = {
    {Event::Click, "Command3", clickCommand3},
    {Event::Change, "Text19", changeText19},
};

// A size of the table with its unit: "22 sq", but "1.6 mm" for a solid wire.
std::string wireUnit(double size)
{
    return isSolidWire(size) ? "mm" : "sq";
}
std::string wireText(double size)
{
    return formatNumber(size) + " " + wireUnit(size);
}

// The step table, smallest limit first, as a designer reads it.
std::string stepTable()
{
    std::string text = "3φ3W 200V 電動機幹線: 電動機容量の総和 P で表を引きます\n";
    const auto steps = motorMainsSteps();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        text += "P ≦ " + formatNumber(it->limit) + " KW → " + wireText(it->wireSize) + ", " + formatNumber(it->breaker)
                + " A\n";
    return text + formatNumber(steps.front().limit) + " KW を超えると 0（表の範囲外）";
}

constexpr FieldNote kNotes[] = {
    {"Text20", stepTable},
    {"Text21", stepTable},
};

void writeSheet(const Block& b, const Fields& f, Sheet& s)
{
    const MotorMainsResult r = motorMainsSize(readField(f, "Text19"));
    const auto steps = motorMainsSteps();
    std::string rule;
    if (r.step >= 0) {
        const MotorMainsStep& step = steps[static_cast<std::size_t>(r.step)];
        rule = formatNumber(step.limit) + " KW 以下 → " + wireText(step.wireSize) + ", " + formatNumber(step.breaker)
               + " A";
    } else {
        rule = formatNumber(steps.front().limit) + " KW を超え、表の範囲外のため 0";
    }
    // The circuit is the block's heading: "電動機幹線 3φ3W 200V".
    s.title("電動機幹線 " + std::string(controlNamed(b, b.heading)->text));
    s.heading(b, b.heading);
    s.input(b, f, "Text19");
    if (r.step < 0)
        s.noDesignValue(captionText(b, "Text19") + " " + formatNumber(readField(f, "Text19")) + " "
                        + unitText(b, "Text19"));
    // The field keeps the table's figure; the sheet names a solid wire's unit.
    s.lookup(b, {.field = "Text20",
                 .value = formatNumber(r.wireSize),
                 .rule = rule,
                 .unit = isSolidWire(r.wireSize) ? wireUnit(r.wireSize) : std::string()});
    s.lookup(b, {.field = "Text21", .value = formatNumber(r.breaker), .rule = rule});
}

// Smallest limit first, as in the tooltip; the row the step applied is marked.
void writeTables(const Block&, const Fields& f, BlockTables& t)
{
    const double p = readField(f, "Text19");
    const MotorMainsResult r = motorMainsSize(p);
    const auto steps = motorMainsSteps();
    LookupTable table{.caption = "電動機幹線の最小電線ｻｲｽﾞと遮断機容量",
                      .headers = {"電動機容量の総和 P", "最小電線ｻｲｽﾞ (sq)", "遮断機容量 (A)"}};
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        table.rows.push_back({"≦ " + formatNumber(it->limit) + " KW",
                              isSolidWire(it->wireSize) ? wireText(it->wireSize) : formatNumber(it->wireSize),
                              formatNumber(it->breaker)});
    if (r.step >= 0)
        table.selected = static_cast<int>(steps.size()) - 1 - r.step;
    else
        table.note = "電動機容量の総和 " + formatNumber(p) + " KW は表（〜" + formatNumber(steps.front().limit)
                     + " KW）にありません → 0";
    t.tables.push_back(std::move(table));
}

// The name a report file keeps the input under.
constexpr FileName kFileNames[] = {
    {"Text19", "total_motor_output"},
};

// The feeder's size and its main switch, from a table whose range is judged.
constexpr std::string_view kDeciding[] = {"最小電線ｻｲｽﾞ", "遮断機容量"};

} // namespace

constinit const Block motorMainsBlock{
    "motor mains", kControls,   kHandlers, {},         kNotes,
    writeSheet,    writeTables, "Label32", kFileNames, {.figures = kDeciding, .checks = true}};

} // namespace ohm
