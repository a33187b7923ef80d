// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/room_illumination_block.h"

#include "blocks/block_tables.h"
#include "blocks/sheet.h"
#include "calculators/room_illumination.h"
#include "values/field_values.h"

#include <cmath>

namespace ohm {
namespace {

using K = ControlKind;
using R = Role;

// The third column is the start text, which a replay begins from as well. Text10, the lamp count,
// starts at 0 but has no role, since the user fills it in after seeing the required number; Text4,
// Text5, Text11 and Text12 hold results.
constexpr ControlDef kControls[] = {
    {"Label1", K::Label, "部屋指数", 240, 600, 735, 255},
    {"Label3", K::Label, "間口 X=", 1200, 600, 615, 255},
    {"Text1", K::TextField, "6.5", 1920, 600, 735, 270},
    {"Label5", K::Label, "器具高 h=", 2760, 600, 855, 255},
    {"Text3", K::TextField, "2.7", 3720, 600, 735, 270},
    {"Label4", K::Label, "奥行 Y=", 1200, 960, 615, 255},
    {"Text2", K::TextField, "4.5", 1920, 960, 735, 270},
    {"Label6", K::Label, "面積 A=", 1200, 1320, 735, 255},
    {"Text4", K::TextField, "0", 1920, 1320, 735, 270, R::Result},
    {"Label7", K::Label, "部屋指数", 2760, 1320, 975, 255},
    {"Text5", K::TextField, "0", 3720, 1320, 735, 270, R::Locked},
    {"Label2", K::Label, "照度の計算", 240, 1560, 975, 255},
    {"Label9", K::Label, "設計照度E=", 960, 1800, 975, 255},
    {"Text6", K::TextField, "500", 1920, 1800, 735, 270},
    {"Label10", K::Label, "LAMP光束", 2760, 1800, 855, 255},
    {"Text7", K::TextField, "3000", 3720, 1800, 735, 270},
    {"Label11", K::Label, "照明率 U=", 960, 2160, 855, 255},
    {"Text8", K::TextField, "0.4", 1920, 2160, 735, 270},
    {"Label13", K::Label, "LAMP本数", 2760, 2160, 855, 255},
    {"Text10", K::TextField, "0", 3720, 2160, 735, 270},
    {"Label12", K::Label, "保守率 M=", 960, 2520, 855, 255},
    {"Text9", K::TextField, "0.7", 1920, 2520, 735, 270},
    {"Command1", K::Button, "計算", 240, 2760, 735, 255},
    {"Label14", K::Label, "平均照度E=", 960, 3120, 975, 255},
    {"Text11", K::TextField, "0", 1920, 3120, 735, 270, R::Locked},
    {"Label15", K::Label, "所要LAMP数", 2760, 3120, 1095, 255},
    {"Text12", K::TextField, "0", 3840, 3120, 615, 270, R::Locked},
};

// The button, the sheet and the tables all read through here, so they compute from the same
// inputs. The field numbers do not follow the symbols: Text2 is Y and Text3 is h. Text4 is left
// out, so an area typed there has no effect.
RoomIlluminationInput readInputs(const Fields& f)
{
    RoomIlluminationInput in;
    in.x = readField(f, "Text1");
    in.y = readField(f, "Text2");
    in.h = readField(f, "Text3");
    in.e = readField(f, "Text6");
    in.f = readField(f, "Text7");
    in.u = readField(f, "Text8");
    in.m = readField(f, "Text9");
    in.n = readField(f, "Text10");
    return in;
}

// Text10 is read but never written. From the start texts the first press gives 14625/840 = 17.41…
// required lamps and, with N = 0, an average of 0; after 18 is entered, a second press gives
// 15120/29.25 = 516.92… lx.
void clickCommand1(Fields& f)
{
    const RoomIlluminationResult r = roomIllumination(readInputs(f));
    writeField(f, "Text4", r.area);
    writeField(f, "Text5", r.roomIndex);
    writeField(f, "Text11", r.averageIlluminance);
    writeField(f, "Text12", r.requiredLamps);
}

// A new room width invalidates every result, and the lamp count chosen for it.
void changeText1(Fields& f)
{
    resetFields(f, {"Text4", "Text5", "Text10", "Text11", "Text12"});
}

constexpr Handler kHandlers[] = {
    {Event::Click, "Command1", clickCommand1},
    {Event::Change, "Text1", changeText1},
};

// Each result's formula, shown by its tooltip and its sheet line alike.
constexpr std::string_view kAreaFormula = "X×Y";
// Written without spaces: the sheet prints it as it stands, while tooltips and tables pass it
// through spacedFormula. The start texts give 29.25/(2.7×11) = 0.9848….
constexpr std::string_view kIndexFormula = "(X×Y)/(h×(X+Y))";
// Uses the lamp count N that was entered, not the computed requirement.
constexpr std::string_view kAverageFormula = "(F×N×U×M)/(X×Y)";
// The average formula solved for N, with the design illuminance E in place of the average.
constexpr std::string_view kLampsFormula = "(E×X×Y)/(F×U×M)";

// Each text comes from a lambda without captures, so the table can be constexpr although the
// strings are put together when asked for.
constexpr FieldNote kNotes[] = {
    {"Text4",
     [] {
         return "面積 A = " + spacedFormula(kAreaFormula) + "\n（入力された値は読まず、毎回 X と Y から計算します）";
     }},
    {"Text5", [] { return "部屋指数 K = " + spacedFormula(kIndexFormula); }},
    {"Text11",
     [] {
         return "平均照度 E = " + spacedFormula(kAverageFormula) + "\nF: LAMP光束  N: LAMP本数  U: 照明率  M: 保守率";
     }},
    {"Text12",
     [] { return "所要LAMP数 N = " + spacedFormula(kLampsFormula) + "\n端数は切り上げずにそのまま表示します"; }},
};

// The symbols of the formulas, the field each is read from, and what it means.
struct Symbol {
    const char* symbol;
    // The key for both readField and symbolUnit, so it has to match a name in kControls.
    const char* field;
    const char* meaning;
    // Empty for a pure ratio such as U or M.
    const char* unit;
};
// E enters only the lamp formula and N only the average, which their meanings point out. The order
// here is the row order of the symbol table.
constexpr Symbol kSymbols[] = {
    {"X", "Text1", "間口（部屋の幅）", "m"},
    {"Y", "Text2", "奥行", "m"},
    {"h", "Text3", "器具高（作業面から器具まで）", "m"},
    {"E", "Text6", "設計照度（所要LAMP数の式）", "lx"},
    {"F", "Text7", "LAMP光束（1灯あたり）", "lm"},
    {"U", "Text8", "照明率", ""},
    {"M", "Text9", "保守率", ""},
    {"N", "Text10", "LAMP本数（平均照度の式）", "本"},
};

// The unit of an input, which the page does not show.
std::string_view symbolUnit(std::string_view field)
{
    // An empty answer, for a ratio or a field not listed, makes Sheet::input fall back on the unit
    // label of the page.
    for (const Symbol& s : kSymbols)
        if (s.field == field)
            return s.unit;
    return {};
}
constexpr std::string_view kAreaUnit = "m²";

void writeSheet(const Block& b, const Fields& f, Sheet& s)
{
    const RoomIlluminationInput in = readInputs(f);
    const RoomIlluminationResult r = roomIllumination(in);
    const std::string x = term(in.x), y = term(in.y);

    // Both parts of the page at one press: the room index and the lumen method.
    s.title("照度計算");
    s.heading(b, "Label1");
    for (const char* field : {"Text1", "Text2", "Text3"})
        s.input(b, f, field, symbolUnit(field));
    s.result(b, {.field = "Text4",
                 .formula = std::string(kAreaFormula),
                 .substituted = x + "×" + y,
                 .value = r.area,
                 .rounding = Rounding::Area,
                 .unit = std::string(kAreaUnit)});
    s.explainOverflow(r.area);
    s.result(b, {.field = "Text5",
                 .formula = std::string(kIndexFormula),
                 .substituted = "(" + x + "×" + y + ")/(" + term(in.h) + "×(" + x + "+" + y + "))",
                 .value = r.roomIndex,
                 .rounding = Rounding::RoomIndex});
    s.explainUndefined(r.roomIndex, r.indexDivisor, "h×(X+Y)");

    s.heading(b, "Label2");
    for (const char* field : {"Text6", "Text7", "Text8", "Text9", "Text10"})
        s.input(b, f, field, symbolUnit(field));
    // With lamps given, the average is judged against the design value; the
    // figure then never reads on the far side of it (199.6 lx is written
    // 199.6, not 200, above 「に不足」).
    const bool judged = in.n > 0 && std::isfinite(r.averageIlluminance);
    const bool enough = r.averageIlluminance >= in.e;
    const std::string average = guardedFigure(r.averageIlluminance, Rounding::Illuminance, [&](std::string_view w) {
        return !judged || (readNumber(w) >= in.e) == enough;
    });
    s.result(b, {.field = "Text11",
                 .formula = std::string(kAverageFormula),
                 .substituted = "(" + term(in.f) + "×" + term(in.n) + "×" + term(in.u) + "×" + term(in.m) + ")/(" + x
                                + "×" + y + ")",
                 .value = r.averageIlluminance,
                 .rounding = Rounding::Illuminance,
                 .unit = std::string(symbolUnit("Text6")),
                 .written = average});
    s.explainUndefined(r.averageIlluminance, r.area, "X×Y");
    if (judged) {
        const auto say = [&](const std::string& figure) {
            return "E = " + figure + " lx は設計照度 " + formatNumber(in.e) + " lx " + (enough ? "以上" : "に不足");
        };
        s.add(SheetNote{.text = say(average),
                        .exact = say(formatNumber(r.averageIlluminance)),
                        .mark = enough ? NoteMark::Met : NoteMark::Short});
    }
    s.result(b, {.field = "Text12",
                 .formula = std::string(kLampsFormula),
                 .substituted = "(" + term(in.e) + "×" + x + "×" + y + ")/(" + term(in.f) + "×" + term(in.u) + "×"
                                + term(in.m) + ")",
                 .value = r.requiredLamps,
                 .rounding = Rounding::Lamps,
                 .unit = std::string(symbolUnit("Text10")),
                 // Rounded to nearest, 17.001 lamps would read as 17.00 above
                 // 「器具は 18 本」: the figure keeps the decimals that show it is above.
                 .written = guardedFigure(r.requiredLamps, Rounding::Lamps, [&](std::string_view w) {
                     return wholeLamps(readNumber(w)) == wholeLamps(r.requiredLamps);
                 })});
    s.explainUndefined(r.requiredLamps, r.lampDivisor, "F×U×M");
    if (std::isfinite(r.requiredLamps) && r.requiredLamps > 0)
        s.note("器具は " + formatNumber(wholeLamps(r.requiredLamps)) + " 本（端数を切り上げ）");
}

// The lumen method has no step table: its formulas, with the values they give now.
void writeTables(const Block&, const Fields& f, BlockTables& t)
{
    const RoomIlluminationInput in = readInputs(f);
    const RoomIlluminationResult r = roomIllumination(in);
    LookupTable formulas{.caption = "光束法の式", .headers = {"結果", "式", "今の値"}};
    formulas.rows = {
        {"面積 A", spacedFormula(kAreaFormula), formatNumber(r.area)},
        {"部屋指数 K", spacedFormula(kIndexFormula), formatNumber(r.roomIndex)},
        {"平均照度 E", spacedFormula(kAverageFormula), formatNumber(r.averageIlluminance)},
        {"所要LAMP数 N", spacedFormula(kLampsFormula), formatNumber(r.requiredLamps)},
    };
    std::string undefined;
    // Adds one line per result that a zero divisor leaves without a value, with line breaks
    // between them and none in front. Unlike the sheet's explainUndefined, it adds nothing for an
    // overflow.
    const auto explain = [&undefined](double value, double divisor, const char* symbols, const char* result) {
        if (!std::isfinite(value) && divisor == 0)
            undefined += (undefined.empty() ? "" : "\n")
                         + zeroDivisorReason(symbols, std::string(result) + "は値がありません");
    };
    explain(r.roomIndex, r.indexDivisor, "h×(X+Y)", "部屋指数");
    explain(r.averageIlluminance, r.area, "X×Y", "平均照度");
    explain(r.requiredLamps, r.lampDivisor, "F×U×M", "所要LAMP数");
    // Stays empty when no result lacks a value through a zero divisor.
    formulas.note = undefined;
    t.tables.push_back(std::move(formulas));

    LookupTable symbols{.caption = "記号", .headers = {"記号", "意味", "単位", "今の値"}};
    // Shows the value as the calculation reads it, not the raw text of the field.
    for (const Symbol& s : kSymbols)
        symbols.rows.push_back({s.symbol, s.meaning, s.unit, formatNumber(readField(f, s.field))});
    t.tables.push_back(std::move(symbols));
}

// The names a report file keeps the inputs under.
constexpr FileName kFileNames[] = {
    {"Text1", "width"},
    {"Text2", "depth"},
    {"Text3", "fixture_height"},
    {"Text6", "design_illuminance"},
    {"Text7", "lamp_flux"},
    {"Text8", "utilization_factor"},
    {"Text9", "maintenance_factor"},
    {"Text10", "lamps_installed"},
};

// The illuminance the lamps give decides the room; with no lamp count given,
// the lamps it needs. The average is judged against 設計照度 only once lamps
// are given, so the block claims no check of every press: a shortfall fails
// (不足) all the same, and a met one passes unsaid.
constexpr std::string_view kDeciding[] = {"平均照度E"};
constexpr std::string_view kDecidingOtherwise[] = {"所要LAMP数"};

} // namespace

constinit const Block roomIlluminationBlock{
    "room illumination", kControls,   kHandlers, {},         kNotes,
    writeSheet,          writeTables, {},        kFileNames, {.figures = kDeciding, .otherwise = kDecidingOtherwise}};

} // namespace ohm
