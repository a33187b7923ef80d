// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/recording_fields.h"

namespace ohm::test {

std::string RecordingFields::text(std::string_view field) const
{
    touched.emplace(field);
    const auto it = texts.find(field);
    return it == texts.end() ? std::string("1") : it->second;
}

void RecordingFields::setText(std::string_view field, std::string_view text)
{
    touched.emplace(field);
    written.emplace_back(field);
    texts[std::string(field)] = std::string(text);
}

bool RecordingFields::isChecked(std::string_view radio) const
{
    touched.emplace(radio);
    return checked.count(radio) > 0;
}

} // namespace ohm::test
