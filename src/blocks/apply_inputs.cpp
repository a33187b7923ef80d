// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/apply_inputs.h"

#include <algorithm>

namespace ohm {

void applyInputs(const Block& block, const PressedInputs& inputs, InputFields& fields)
{
    // The radio choices first: no reset rule follows them.
    for (const PressedInputs::Choice& choice : inputs.choices) {
        const auto group = std::find_if(block.radioGroups.begin(), block.radioGroups.end(),
                                        [&](const RadioGroupDef& g) { return g.name == choice.group; });
        if (group == block.radioGroups.end())
            continue;
        if (!choice.member.empty()
            && std::find(group->members.begin(), group->members.end(), choice.member) == group->members.end())
            continue;
        fields.choose(*group, choice.member);
    }
    for (int round = 0; round < 3; ++round) {
        bool changed = false;
        for (const ControlDef& def : block.controls) {
            if (!def.isInput())
                continue;
            const auto text = std::find_if(inputs.texts.begin(), inputs.texts.end(),
                                           [&](const PressedInputs::Text& t) { return t.field == def.name; });
            if (text == inputs.texts.end() || fields.text(def.name) == text->text)
                continue;
            fields.setText(def.name, text->text);
            changed = true;
        }
        if (!changed)
            break;
    }
}

} // namespace ohm
