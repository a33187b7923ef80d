// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A press computed again from what it read: a window without widgets whose
// controls all stand at their start texts, with the press's inputs put into
// its fields and its radio choices checked, so that a block's sheet computes
// from it what the press computed. The report file is read through it.

#include "blocks/block.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace ohm {

class Sheet;

// The block of that name (Block::name, e.g. "room illumination"), or null.
const Block* blockNamed(std::string_view name);

class ReplayFields : public Fields {
public:
    explicit ReplayFields(const Block& block);

    // Puts the press's texts into the input fields and checks its choices:
    // the member named, or, where the member is empty, the group's start
    // state. Empty when done; else what the block lacks or misses, in
    // Japanese (an input field or group not given, a field, group or member
    // it has no such name for), and the fields are as they were.
    std::string apply(const PressedInputs& inputs);

    std::string text(std::string_view field) const override;
    // The sheet changes no field; a handler's write is kept, nothing more.
    void setText(std::string_view field, std::string_view text) override;
    bool isChecked(std::string_view radio) const override;

private:
    const Block& m_block;
    std::map<std::string, std::string, std::less<>> m_texts;
    std::set<std::string, std::less<>> m_checked;
};

// The sheet a block computes from the inputs, into `sheet`; the error of
// ReplayFields::apply, and no sheet, when they do not fit the block.
std::string replaySheet(const Block& block, const PressedInputs& inputs, Sheet& sheet);

} // namespace ohm
