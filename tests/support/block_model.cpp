// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/block_model.h"

#include "blocks/apartment_feeder_block.h"
#include "blocks/apartment_transformer_block.h"
#include "blocks/block_layout.h"
#include "blocks/cable_ampacity_block.h"
#include "blocks/motor_mains_block.h"
#include "blocks/room_illumination_block.h"
#include "blocks/voltage_drop_block.h"
#include "calculators/apartment_feeder.h"
#include "calculators/apartment_transformer.h"
#include "calculators/cable_ampacity.h"
#include "calculators/motor_mains.h"
#include "calculators/room_illumination.h"
#include "calculators/voltage_drop.h"
#include "support/recording_fields.h"

#include <utility>

namespace ohm::test {
namespace model {
namespace {

Results roomIllumination(const FieldView& v)
{
    const RoomIlluminationResult r = ohm::roomIllumination({.x = v.number("Text1"),
                                                            .y = v.number("Text2"),
                                                            .h = v.number("Text3"),
                                                            .e = v.number("Text6"),
                                                            .f = v.number("Text7"),
                                                            .u = v.number("Text8"),
                                                            .m = v.number("Text9"),
                                                            .n = v.number("Text10")});
    return {{"Text4", formatNumber(r.area)},
            {"Text5", formatNumber(r.roomIndex)},
            {"Text11", formatNumber(r.averageIlluminance)},
            {"Text12", formatNumber(r.requiredLamps)}};
}

// Option1-Option3 select 1φ3W, 3φ3W and 1φ2W, as their captions say.
Results voltageDrop(const FieldView& v)
{
    const std::pair<const char*, WiringSystem> systems[] = {{"Option1", WiringSystem::SinglePhaseThreeWire},
                                                            {"Option2", WiringSystem::ThreePhaseThreeWire},
                                                            {"Option3", WiringSystem::SinglePhaseTwoWire}};
    for (const auto& [radio, system] : systems)
        if (v.isChecked(radio)) {
            const VoltageDropResult r = ohm::voltageDrop({.k = wiringCoefficient(system),
                                                          .i = v.number("Text13"),
                                                          .l = v.number("Text14"),
                                                          .a = v.number("Text15"),
                                                          .allowed = v.number("Text18")});
            return {{"Text16", formatNumber(r.drop)}, {"Text17", formatNumber(r.requiredSize)}};
        }
    return {};
}

Results motorMains(const FieldView& v)
{
    const MotorMainsResult r = motorMainsSize(v.number("Text19"));
    return {{"Text20", formatNumber(r.wireSize)}, {"Text21", formatNumber(r.breaker)}};
}

// Option4-Option6 select CV, CVT and IV; with none picked a press shows nothing.
Results cableAmpacity(const FieldView& v)
{
    const std::pair<const char*, CableType> types[] = {
        {"Option4", CableType::CV}, {"Option5", CableType::CVT}, {"Option6", CableType::IV}};
    for (const auto& [radio, type] : types)
        if (v.isChecked(radio)) {
            const AmpacityRow* row = ohm::cableAmpacity(v.number("Text22"));
            return {{"Text23", row ? std::string(row->current(type)) : "0"}};
        }
    return {};
}

Results apartmentFeeder(const FieldView& v)
{
    const ApartmentFeederResult r = ohm::apartmentFeeder(v.number("Text24"), v.number("Text25"));
    return {{"Text26", formatNumber(r.total)},
            {"Text27", formatNumber(r.mainSwitch)},
            {"Text28", formatNumber(r.trunkSize)}};
}

Results apartmentTransformer(const FieldView& v)
{
    ApartmentTransformerInput in;
    in.dwellings = v.number("Text29");
    in.rows[0] = {.perDwelling = v.number("Text31"), .dwellings = v.number("Text32")};
    in.rows[1] = {.perDwelling = v.number("Text34"), .dwellings = v.number("Text35")};
    in.rows[2] = {.perDwelling = v.number("Text37"), .dwellings = v.number("Text38")};
    const ApartmentTransformerResult r = ohm::apartmentTransformer(in);
    return {{"Text30", formatNumber(r.base)},      {"Text33", formatNumber(r.excess[0])},
            {"Text36", formatNumber(r.excess[1])}, {"Text39", formatNumber(r.excess[2])},
            {"Text40", formatNumber(r.total)},     {"Text41", formatNumber(r.size)}};
}

} // namespace
} // namespace model

bool expectedPress(const Block& block, const FieldView& view, Results& out)
{
    const std::pair<const Block*, Results (*)(const FieldView&)> models[] = {
        {&roomIlluminationBlock, model::roomIllumination},
        {&voltageDropBlock, model::voltageDrop},
        {&motorMainsBlock, model::motorMains},
        {&cableAmpacityBlock, model::cableAmpacity},
        {&apartmentFeederBlock, model::apartmentFeeder},
        {&apartmentTransformerBlock, model::apartmentTransformer},
    };
    for (const auto& [b, f] : models)
        if (b == &block) {
            out = f(view);
            return true;
        }
    return false;
}

BlockRules::BlockRules()
{
    std::map<std::string, std::vector<std::string>, std::less<>> direct;
    for (const Block* block : allBlocks()) {
        // Each button's writes, with every combination of one radio per group checked.
        std::vector<std::set<std::string, std::less<>>> choices{{}};
        for (const RadioGroupDef& group : block->radioGroups) {
            std::vector<std::set<std::string, std::less<>>> next;
            for (const auto& chosen : choices)
                for (std::string_view member : group.members) {
                    auto with = chosen;
                    with.emplace(member);
                    next.push_back(with);
                }
            choices = next;
        }
        for (const Handler& h : block->handlers) {
            if (h.event == Event::Change) {
                RecordingFields fields;
                h.run(fields);
                direct[std::string(h.control)] = fields.written;
                continue;
            }
            for (const auto& chosen : choices) {
                RecordingFields fields;
                fields.checked = chosen;
                h.run(fields);
                m_writes[std::string(h.control)].insert(fields.written.begin(), fields.written.end());
            }
        }
    }
    for (const auto& [field, resets] : direct) {
        std::set<std::string, std::less<>>& all = m_resets[field];
        std::vector<std::string> todo = resets;
        while (!todo.empty()) {
            const std::string next = todo.back();
            todo.pop_back();
            if (!all.insert(next).second)
                continue;
            if (const auto it = direct.find(next); it != direct.end())
                todo.insert(todo.end(), it->second.begin(), it->second.end());
        }
    }
}

const std::set<std::string, std::less<>>& BlockRules::resets(std::string_view field) const
{
    static const std::set<std::string, std::less<>> none;
    const auto it = m_resets.find(field);
    return it == m_resets.end() ? none : it->second;
}

const std::set<std::string, std::less<>>& BlockRules::writes(std::string_view button) const
{
    static const std::set<std::string, std::less<>> none;
    const auto it = m_writes.find(button);
    return it == m_writes.end() ? none : it->second;
}

} // namespace ohm::test
