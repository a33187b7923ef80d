// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/replay.h"

#include "blocks/pages.h"
#include "blocks/sheet.h"

#include <algorithm>

namespace ohm {

const Block* blockNamed(std::string_view name)
{
    for (const Block* block : allBlocks())
        if (block->name == name)
            return block;
    return nullptr;
}

ReplayFields::ReplayFields(const Block& block)
    : m_block(block)
{
    for (const ControlDef& def : block.controls)
        if (def.kind == ControlKind::TextField)
            m_texts.emplace(std::string(def.name), std::string(def.text));
    for (const RadioGroupDef& group : block.radioGroups)
        if (!group.checkedAtStart.empty())
            m_checked.emplace(group.checkedAtStart);
}

std::string ReplayFields::apply(const PressedInputs& inputs)
{
    std::map<std::string, std::string, std::less<>> texts = m_texts;
    std::set<std::string, std::less<>> checked = m_checked;
    std::set<std::string, std::less<>> given;
    for (const PressedInputs::Text& t : inputs.texts) {
        const auto def = std::find_if(m_block.controls.begin(), m_block.controls.end(),
                                      [&](const ControlDef& d) { return d.name == t.field; });
        if (def == m_block.controls.end() || !def->isInput())
            return "入力欄「" + t.field + "」はこの計算にありません";
        if (!given.insert(t.field).second)
            return "入力欄「" + t.field + "」が二度あります";
        texts[t.field] = t.text;
    }
    for (const ControlDef& def : m_block.controls)
        if (def.isInput() && !given.contains(def.name))
            return "入力欄「" + std::string(def.name) + "」の値がありません";

    std::set<std::string, std::less<>> groups;
    for (const PressedInputs::Choice& c : inputs.choices) {
        const auto group = std::find_if(m_block.radioGroups.begin(), m_block.radioGroups.end(),
                                        [&](const RadioGroupDef& g) { return g.name == c.group; });
        if (group == m_block.radioGroups.end())
            return "選択「" + c.group + "」はこの計算にありません";
        if (!groups.insert(c.group).second)
            return "選択「" + c.group + "」が二度あります";
        if (c.member.empty())
            continue; // the group as it starts
        if (std::find(group->members.begin(), group->members.end(), c.member) == group->members.end())
            return "選択「" + c.group + "」に「" + c.member + "」はありません";
        // Exactly one member of a group is checked, as its buttons allow.
        for (std::string_view member : group->members)
            checked.erase(std::string(member));
        checked.emplace(c.member);
    }
    for (const RadioGroupDef& group : m_block.radioGroups)
        if (!groups.contains(group.name))
            return "選択「" + std::string(group.name) + "」の値がありません";

    m_texts = std::move(texts);
    m_checked = std::move(checked);
    return {};
}

std::string ReplayFields::text(std::string_view field) const
{
    const auto it = m_texts.find(field);
    return it == m_texts.end() ? std::string() : it->second;
}

void ReplayFields::setText(std::string_view field, std::string_view text)
{
    if (const auto it = m_texts.find(field); it != m_texts.end())
        it->second = std::string(text);
}

bool ReplayFields::isChecked(std::string_view radio) const
{
    return m_checked.contains(radio);
}

std::string replaySheet(const Block& block, const PressedInputs& inputs, Sheet& sheet)
{
    ReplayFields fields(block);
    if (std::string error = fields.apply(inputs); !error.empty())
        return error;
    if (block.sheet)
        block.sheet(block, fields, sheet);
    return {};
}

} // namespace ohm
