// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window without widgets: records what a block's handler or sheet reads and
// writes. Unset fields read as "1", so every formula has something to work on.

#include "blocks/block.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ohm::test {

class RecordingFields : public Fields {
public:
    std::string text(std::string_view field) const override;
    void setText(std::string_view field, std::string_view text) override;
    bool isChecked(std::string_view radio) const override;

    std::set<std::string, std::less<>> checked;
    std::map<std::string, std::string, std::less<>> texts;
    mutable std::set<std::string, std::less<>> touched;
    std::vector<std::string> written;
};

} // namespace ohm::test
