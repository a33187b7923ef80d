// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/block.h"

#include "values/field_values.h"

namespace ohm {

double readField(const Fields& fields, std::string_view field)
{
    return readNumber(fields.text(field));
}

void writeField(Fields& fields, std::string_view field, double value)
{
    fields.setText(field, formatNumber(value));
}

void resetFields(Fields& fields, std::initializer_list<std::string_view> names)
{
    for (std::string_view name : names)
        fields.setText(name, "0");
}

std::optional<std::size_t> checkedMember(const Fields& fields, const RadioGroupDef& group)
{
    for (std::size_t i = 0; i < group.members.size(); ++i)
        if (fields.isChecked(group.members[i]))
            return i;
    return std::nullopt;
}

PressedInputs pressedInputs(const Block& block, const Fields& fields)
{
    PressedInputs read;
    for (const ControlDef& def : block.controls)
        if (def.isInput())
            read.texts.push_back({std::string(def.name), fields.text(def.name)});
    for (const RadioGroupDef& group : block.radioGroups) {
        const std::optional<std::size_t> checked = checkedMember(fields, group);
        read.choices.push_back({std::string(group.name), checked ? std::string(group.members[*checked]) : ""});
    }
    return read;
}

std::string_view fileNameOf(const Block& block, std::string_view control)
{
    for (const FileName& n : block.fileNames)
        if (n.control == control)
            return n.name;
    return {};
}

std::string_view controlOfFileName(const Block& block, std::string_view name)
{
    for (const FileName& n : block.fileNames)
        if (n.name == name)
            return n.control;
    return {};
}

} // namespace ohm
