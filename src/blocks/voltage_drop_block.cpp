#include "blocks/voltage_drop_block.h"

#include "blocks/sheet.h"
#include "calculators/voltage_drop.h"
#include "values/field_values.h"

#include <cmath>
#include <optional>

namespace ohm {
namespace {

using K = ControlKind;
using R = Role;

constexpr ControlDef kControls[] = {
    {"Option1", K::RadioButton, "", 480, 600, 255, 180},
    {"Label16", K::Label, "1φ3W", 720, 600, 615, 255},
    {"Option2", K::RadioButton, "", 1920, 600, 255, 255},
    {"Label17", K::Label, "3φ3W", 2160, 600, 615, 255},
    {"Option3", K::RadioButton, "", 3240, 600, 255, 255},
    {"Label18", K::Label, "1φ2W", 3480, 600, 615, 255},
    {"Label19", K::Label, "電流 I=", 480, 960, 735, 255},
    {"Text13", K::TextField, "150", 1200, 960, 615, 270},
    {"Label20", K::Label, "電線長 L=", 2400, 960, 855, 255},
    {"Text14", K::TextField, "100", 3240, 960, 615, 270},
    {"Label24", K::Label, "(A)", 1920, 1080, 255, 255},
    {"Label23", K::Label, "(m)", 3960, 1080, 255, 255},
    {"Label21", K::Label, "電線ｻｲｽﾞA=", 480, 1320, 735, 375},
    {"Text15", K::TextField, "60", 1200, 1320, 615, 270},
    {"Label29", K::Label, "(sq)", 1920, 1440, 375, 255},
    {"Label27", K::Label, "許容電圧降下値", 480, 1800, 735, 375},
    {"Text18", K::TextField, "4", 1200, 1800, 615, 270},
    {"Label28", K::Label, "(V)", 1920, 1920, 255, 255},
    {"Command2", K::Button, "計算", 480, 2280, 735, 255},
    {"Label22", K::Label, "電圧降下 e=", 360, 2760, 975, 255},
    {"Text16", K::TextField, "0", 1320, 2760, 735, 270, R::Locked},
    {"Label26", K::Label, "線ｻｲｽﾞ A=", 2640, 2760, 615, 375},
    {"Text17", K::TextField, "0", 3240, 2760, 735, 270, R::Locked},
    {"Label25", K::Label, "(V)", 2160, 2880, 255, 255},
    {"Label30", K::Label, "(sq)", 4080, 2880, 375, 255},
    {"Label31", K::Label, "(簡略計算式による)", 2760, 3240, 1575, 255},
};

// Members in the order of the systems they select.
constexpr std::string_view kWiringMembers[] = {"Option1", "Option2", "Option3"};
constexpr WiringSystem kSystems[] = {WiringSystem::SinglePhaseThreeWire, WiringSystem::ThreePhaseThreeWire,
                                     WiringSystem::SinglePhaseTwoWire};
constexpr RadioGroupDef kGroups[] = {{"WiringSystem", kWiringMembers, "Option1"}};

VoltageDropInput readInputs(const Fields& f, std::size_t system)
{
    VoltageDropInput in;
    in.i = readField(f, "Text13");
    in.l = readField(f, "Text14");
    in.a = readField(f, "Text15");
    in.allowed = readField(f, "Text18");
    in.k = wiringCoefficient(kSystems[system]);
    return in;
}

void clickCommand2(Fields& f)
{
    const std::optional<std::size_t> system = checkedMember(f, kGroups[0]);
    if (!system)
        return;
    const VoltageDropResult r = voltageDrop(readInputs(f, *system));
    writeField(f, "Text16", r.drop);
    writeField(f, "Text17", r.requiredSize);
}

// A new current invalidates both results; length, sizes and the wiring system clear nothing.
void changeText13(Fields& f)
{
    resetFields(f, {"Text16", "Text17"});
}

constexpr Handler kHandlers[] = {
    {Event::Click, "Command2", clickCommand2},
    {Event::Change, "Text13", changeText13},
};

std::string coefficients()
{
    return "K: 1φ3W " + formatNumber(wiringCoefficient(WiringSystem::SinglePhaseThreeWire)) + ", 3φ3W "
        + formatNumber(wiringCoefficient(WiringSystem::ThreePhaseThreeWire)) + ", 1φ2W "
        + formatNumber(wiringCoefficient(WiringSystem::SinglePhaseTwoWire)) + "（選択した配電方式）";
}

// Each result's formula, shown by its tooltip and its sheet line alike; the
// 1000 is the calculator's own.
std::string scale()
{
    return formatNumber(kVoltageDropScale);
}
std::string dropDivisor()
{
    return scale() + "×A";
}
std::string sizeDivisor()
{
    return scale() + "×e";
}
std::string dropFormula()
{
    return "K×L×I/(" + dropDivisor() + ")";
}
std::string sizeFormula()
{
    return "K×L×I/(" + sizeDivisor() + ")";
}

constexpr FieldNote kNotes[] = {
    {"Text16", [] { return "電圧降下 e = " + spacedFormula(dropFormula()) + "  (V)\n" + coefficients(); }},
    {"Text17",
     [] { return "線サイズ A = " + spacedFormula(sizeFormula()) + "  (sq)\ne: 許容電圧降下値  " + coefficients()
             + "\n標準サイズへの切り上げはしません"; }},
};

void writeSheet(const Block& b, const Fields& f, Sheet& s)
{
    const std::optional<std::size_t> system = checkedMember(f, kGroups[0]);
    if (!system) {
        s.note("配電方式が選ばれていないため、計算できません");
        return;
    }
    const VoltageDropInput in = readInputs(f, *system);
    const VoltageDropResult r = voltageDrop(in);
    const std::string numerator = term(in.k) + "×" + term(in.l) + "×" + term(in.i);

    s.add(SheetInput{.caption = "配電方式",
                     .value = captionText(b, kWiringMembers[*system]) + "（K = " + formatNumber(in.k) + "）"});
    for (const char* field : {"Text13", "Text14", "Text15", "Text18"})
        s.input(b, f, field);
    s.result(b, {.field = "Text16",
                 .formula = dropFormula(),
                 .substituted = numerator + "/(" + scale() + "×" + term(in.a) + ")",
                 .value = r.drop});
    s.explainUndefined(r.drop, r.dropDivisor, dropDivisor());
    s.result(b, {.field = "Text17",
                 .formula = sizeFormula(),
                 .substituted = numerator + "/(" + scale() + "×" + term(in.allowed) + ")",
                 .value = r.requiredSize});
    s.explainUndefined(r.requiredSize, r.sizeDivisor, sizeDivisor());
    if (std::isfinite(r.requiredSize) && r.requiredSize > 0) {
        if (const std::optional<double> size = nextStandardSize(r.requiredSize))
            s.note("標準サイズでは " + formatNumber(*size) + " sq");
        else
            s.note("標準サイズの最大 " + formatNumber(standardSizes().back()) + " sq を超えます");
    }
    s.note("簡略計算式による");
}

} // namespace

constinit const Block voltageDropBlock{"voltage drop", kControls, kHandlers, kGroups, kNotes, writeSheet};

} // namespace ohm
