// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/apartment_feeder_block.h"

#include "blocks/block_tables.h"
#include "blocks/block_layout.h"
#include "blocks/sheet.h"
#include "calculators/apartment_feeder.h"
#include "values/field_values.h"

namespace ohm {
namespace {

using K = ControlKind;
using R = Role;

// The start texts of Text26-Text28 are what p 6 and n 6 give.
constexpr ControlDef kControls[] = {
    {"Label57", K::Label, "集合住宅幹線計算", 240, 480, 1455, 255},
    {"Label47", K::Label, "戸当容量", 240, 720, 495, 375},
    {"Text24", K::TextField, "6", 720, 720, 375, 270},
    {"Label49", K::Label, "戸数", 1680, 720, 495, 255},
    {"Text25", K::TextField, "6", 2160, 720, 375, 270},
    {"Label51", K::Label, "総容量", 2880, 720, 615, 255},
    {"Text26", K::TextField, "32.76", 3480, 720, 495, 270, R::Locked},
    {"Label48", K::Label, "KVA", 1200, 840, 375, 135},
    {"Label50", K::Label, "戸", 2520, 840, 255, 255},
    {"Label52", K::Label, "KVA", 3960, 840, 375, 255},
    {"Label55", K::Label, "幹線ｻｲｽﾞ", 1680, 1080, 375, 375},
    {"Label53", K::Label, "ﾒｲﾝSW", 240, 1200, 615, 255},
    {"Text27", K::TextField, "175", 840, 1200, 495, 270, R::Locked},
    {"Text28", K::TextField, "60", 2160, 1200, 495, 270, R::Locked},
    {"Label54", K::Label, "A", 1320, 1320, 135, 255},
    {"Label56", K::Label, "sq", 2640, 1320, 255, 255},
    {"Command5", K::Button, "計算", 3480, 1320, 495, 255},
};

void clickCommand5(Fields& f)
{
    const ApartmentFeederResult r = apartmentFeeder(readField(f, "Text24"), readField(f, "Text25"));
    writeField(f, "Text26", r.total);
    writeField(f, "Text27", r.mainSwitch);
    writeField(f, "Text28", r.trunkSize);
}

// The dwelling count is cleared too. Setting it raises its own Change, which
// clears the three results at once; this rule then sets them to "0" again,
// which changes nothing. Text26-Text28 have no handlers, so the chain ends.
void changeText24(Fields& f)
{
    resetFields(f, {"Text25", "Text26", "Text27", "Text28"});
}

// Text24 is left alone, so one capacity can be tried with several counts. This also runs from
// inside changeText24, when that rule resets Text25.
void changeText25(Fields& f)
{
    resetFields(f, {"Text26", "Text27", "Text28"});
}

constexpr Handler kHandlers[] = {
    {Event::Click, "Command5", clickCommand5},
    {Event::Change, "Text24", changeText24},
    {Event::Change, "Text25", changeText25},
};

// Each result's formula, shown by its tooltip and its sheet line alike; the
// divisor of the current is the calculator's own.
constexpr std::string_view kTotalFormula = "p×n×f";
std::string divisor()
{
    return formatNumber(kFeederCurrentDivisor);
}
std::string currentFormula()
{
    return "総容量/" + divisor();
}

// The dwelling counts the demand-factor table covers: "1" to "30".
std::string_view firstCount()
{
    return feederDemandFactors().front().dwellings;
}
std::string_view lastCount()
{
    return feederDemandFactors().back().dwellings;
}

// Runs of equal factors shown as one range: "1〜5戸 1, 6戸 0.91, ...".
std::string demandFactors()
{
    // Each pass prints one run of equal factors: i is its first row, j its last. For counts 1 to 5
    // with factor 1, j goes from 0 to 4 and the next run starts at i = 5. Only the two ends of a
    // run are printed, so the counts in the table must be consecutive and ascending.
    std::string text = "需要率 f:";
    const auto factors = feederDemandFactors();
    for (std::size_t i = 0; i < factors.size();) {
        std::size_t j = i;
        while (j + 1 < factors.size() && factors[j + 1].factor == factors[i].factor)
            ++j;
        // The line break depends on the row where a run starts, not on how many runs are printed:
        // a run starting at row 6 opens a new line, one that merely passes over row 6 does not.
        text += (i % 6 == 0 ? "\n" : "  ") + std::string(factors[i].dwellings);
        if (j > i)
            text += "〜" + std::string(factors[j].dwellings);
        text += "戸 " + formatNumber(factors[i].factor);
        i = j + 1;
    }
    // The upper bound is worked out from the last key, "30" giving 31, so the text follows when
    // the table grows.
    return text + "\nそれ以外の戸数（0、" + formatNumber(readNumber(lastCount()) + 1) + "以上、端数、負）は 0";
}

std::string switchTable()
{
    std::string text = "電流 I = " + spacedFormula(currentFormula()) + " (A) で表を引きます\n";
    const auto steps = feederSteps();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        text += "I < " + formatNumber(it->below) + " → ﾒｲﾝSW " + formatNumber(it->mainSwitch) + " A, 幹線 "
                + formatNumber(it->trunkSize) + " sq\n";
    return text + "I ≧ " + formatNumber(steps.front().below) + " は 0（表の範囲外）";
}

constexpr FieldNote kNotes[] = {
    {"Text26",
     [] { return "総容量 = " + spacedFormula(kTotalFormula) + "  (KVA)\np: 戸当容量  n: 戸数\n" + demandFactors(); }},
    {"Text27", switchTable},
    {"Text28", switchTable},
};

void writeSheet(const Block& b, const Fields& f, Sheet& s)
{
    const double p = readField(f, "Text24"), n = readField(f, "Text25");
    const ApartmentFeederResult r = apartmentFeeder(p, n);
    s.title("集合住宅幹線");
    s.heading(b, b.heading);
    s.input(b, f, "Text24");
    s.input(b, f, "Text25");
    s.add(SheetLookup{
        .caption = "需要率 f",
        .value = formatNumber(r.factor),
        .rule = r.factorRow >= 0
                    ? "戸数 " + std::string(feederDemandFactors()[static_cast<std::size_t>(r.factorRow)].dwellings)
                          + " → " + formatNumber(r.factor)
                    : "戸数 " + formatNumber(n) + " は表（" + std::string(firstCount()) + "〜"
                          + std::string(lastCount()) + "戸）にないため 0"});
    if (r.factorRow < 0)
        s.noDesignValue(captionText(b, "Text25") + " " + formatNumber(n));
    // The total is rounded to nearest; the current substitutes it as its
    // line writes it ("30.72" of "= 30.72 ≒ 30.7", or "30.7"), carrying
    // decimals where the rounded total would change the current's last digit.
    const std::string total = formatNumber(r.total);
    const std::string currentExact = formatNumber(r.current);
    // Rounded to nearest, a current just below a step's limit would read as
    // the limit itself (174.96 A as 175.0 A against 「I < 175 A」): it takes
    // more decimals there, never the far side of a limit of the table.
    const std::string current = guardedFigure(r.current, Rounding::Amperes, [&](std::string_view w) {
        const double written = readNumber(w);
        for (const FeederStep& step : feederSteps())
            if ((written < step.below) != (r.current < step.below))
                return false;
        return true;
    });
    std::string totalWritten, carried, worked;
    for (int extra = 0; extra <= kMaxExtraDecimals + 1; ++extra) {
        totalWritten = extra > kMaxExtraDecimals ? total : figureText(total, Rounding::Kva, Figures::Rounded, extra);
        carried = workedFigureFits(total, Rounding::Kva) && !sameFigure(total, totalWritten) ? total : totalWritten;
        // The calculator's own division, on the figure as the line shows it.
        worked = formatNumber(readNumber(carried) / kFeederCurrentDivisor);
        if (figureAt(worked, Rounding::Amperes, figureDecimals(current)) == current)
            break;
    }
    s.result(b, {.field = "Text26",
                 .formula = std::string(kTotalFormula),
                 .substituted = term(p) + "×" + term(n) + "×" + term(r.factor),
                 .value = r.total,
                 .rounding = Rounding::Kva,
                 .written = totalWritten});
    s.explainOverflow(r.total);
    s.add(SheetResult{.caption = "電流 I",
                      .formula = currentFormula(),
                      .substituted = figureTerm(carried) + "/" + divisor(),
                      .value = currentExact,
                      .unit = "A",
                      .rounding = Rounding::Amperes,
                      .written = current,
                      .worked = worked,
                      .exactSubstituted = term(r.total) + "/" + divisor()});
    // A count off its table is said once, above; a current off the switch table here.
    if (r.factorRow >= 0 && r.step < 0 && r.current >= feederSteps().front().below)
        s.noDesignValue("電流 I " + current + " A", "電流 I " + currentExact + " A");

    std::string rule;
    if (r.step >= 0) {
        const FeederStep& step = feederSteps()[static_cast<std::size_t>(r.step)];
        rule = "I < " + formatNumber(step.below) + " A → " + formatNumber(step.mainSwitch) + " A, "
               + formatNumber(step.trunkSize) + " sq";
    } else if (r.current >= feederSteps().front().below) {
        rule = "I が " + formatNumber(feederSteps().front().below) + " A 以上で表の範囲外のため 0";
    } else {
        rule = "電流が数でないため値はありません";
    }
    s.lookup(b, {.field = "Text27", .value = formatNumber(r.mainSwitch), .rule = rule});
    s.lookup(b, {.field = "Text28", .value = formatNumber(r.trunkSize), .rule = rule});
}

void writeTables(const Block& b, const Fields& f, BlockTables& t)
{
    const double p = readField(f, "Text24"), n = readField(f, "Text25");
    const ApartmentFeederResult r = apartmentFeeder(p, n);

    const auto factors = feederDemandFactors();
    // The rows are added in the order of the factors, so factorRow is also the index of the row to
    // mark.
    LookupTable demand{
        .caption = "需要率 f（戸数 n による）", .headers = {"戸数 n", "需要率 f"}, .selected = r.factorRow};
    for (const FeederDemandFactor& row : factors)
        demand.rows.push_back({std::string(row.dwellings) + "戸", formatNumber(row.factor)});
    if (r.factorRow < 0)
        demand.note = "戸数 " + formatNumber(n) + " は表（" + std::string(factors.front().dwellings) + "〜"
                      + std::string(factors.back().dwellings) + "戸）にありません → 0";
    t.tables.push_back(std::move(demand));

    // Smallest limit first; the row the step applied is marked.
    const auto steps = feederSteps();
    LookupTable switches{.caption = "ﾒｲﾝSW と幹線ｻｲｽﾞ（電流 I = " + spacedFormula(currentFormula()) + "）",
                         .headers = {"電流 I", captionText(b, "Text27") + " (A)", captionText(b, "Text28") + " (sq)"}};
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        switches.rows.push_back(
            {"< " + formatNumber(it->below) + " A", formatNumber(it->mainSwitch), formatNumber(it->trunkSize)});
    // The rows above run opposite to the steps, so the index is mirrored. With five steps, step 0
    // (the largest limit) becomes row 4 and step 4 becomes row 0.
    if (r.step >= 0)
        switches.selected = static_cast<int>(steps.size()) - 1 - r.step;
    else if (r.current >= steps.front().below)
        switches.note = "電流 I " + formatNumber(r.current) + " A は表（" + formatNumber(steps.front().below)
                        + " A 未満）にありません → 0";
    else
        switches.note = "電流が数でないため値はありません";
    t.tables.push_back(std::move(switches));
}

// The names a report file keeps the inputs under.
constexpr FileName kFileNames[] = {
    {"Text24", "capacity_per_dwelling"},
    {"Text25", "dwellings"},
};

// The trunk's size, from the table of currents, whose range is judged.
constexpr std::string_view kDeciding[] = {"幹線ｻｲｽﾞ"};

} // namespace

constinit const Block apartmentFeederBlock{"apartment main feeder",
                                           kControls,
                                           kHandlers,
                                           {},
                                           kNotes,
                                           writeSheet,
                                           writeTables,
                                           "Label57",
                                           kFileNames,
                                           {.figures = kDeciding, .checks = true}};

} // namespace ohm
