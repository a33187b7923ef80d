// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/reset_rules.h"

#include "blocks/block_layout.h"
#include "blocks/sheet.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace ohm {
namespace {

// The fields a handler sets, and nothing else: a reset rule reads nothing.
class WrittenFields : public Fields {
public:
    std::string text(std::string_view) const override { return {}; }
    void setText(std::string_view field, std::string_view) override { written.emplace_back(field); }
    bool isChecked(std::string_view) const override { return false; }

    std::vector<std::string> written;
};

// The fields one Change handler of the block's sets directly.
std::vector<std::string> directlyCleared(const Block& block, std::string_view field)
{
    WrittenFields fields;
    for (const Handler& h : block.handlers)
        if (h.event == Event::Change && h.control == field)
            h.run(fields);
    return fields.written;
}

} // namespace

std::vector<ResetEffect> resetEffects(const Block& block)
{
    std::vector<ResetEffect> effects;
    for (const ControlDef& def : block.controls) {
        if (!def.isInput() || directlyCleared(block, def.name).empty())
            continue;
        // A cleared field's own rule runs when it changes: follow each one once.
        std::set<std::string, std::less<>> cleared;
        std::vector<std::string> todo = directlyCleared(block, def.name);
        while (!todo.empty()) {
            std::string next = todo.back();
            todo.pop_back();
            if (next == def.name || !cleared.insert(next).second)
                continue;
            for (std::string& more : directlyCleared(block, next))
                todo.push_back(std::move(more));
        }
        ResetEffect effect{.field = def.name};
        for (const ControlDef& other : block.controls)
            if (cleared.count(other.name))
                (other.isInput() ? effect.inputs : effect.results).push_back(other.name);
        effects.push_back(std::move(effect));
    }
    return effects;
}

std::string fieldName(const Block& block, std::string_view field)
{
    const auto bare = [&block](std::string_view name) {
        std::string text = captionText(block, name);
        // "ｘ" (U+FF58) and the ideographic space after it.
        for (std::string_view lead : {std::string_view("ｘ"), std::string_view("　"), std::string_view(" ")})
            while (text.starts_with(lead))
                text.erase(0, lead.size());
        return text;
    };
    const std::string name = bare(field);
    // A name that several fields share ("戸数" on each row of the transformer
    // block) is told by its row, counted over the rows of the block's fields
    // as its sheet counts them: "戸数（2行目）".
    const ControlDef* self = controlNamed(block, field);
    std::set<int> rows;
    bool shared = false;
    for (const ControlDef& def : block.controls) {
        if (def.kind != ControlKind::TextField)
            continue;
        rows.insert(def.top);
        if (&def != self && bare(def.name) == name)
            shared = true;
    }
    if (!shared || !self)
        return name;
    const auto row = std::distance(rows.begin(), rows.find(self->top)) + 1;
    return name + "（" + std::to_string(row) + "行目）";
}

std::string resetNotice(const Block& block, std::string_view typed)
{
    return fieldName(block, typed) + " を変えたので 0 に戻しました";
}

} // namespace ohm
