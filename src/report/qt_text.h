// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The blocks' texts (UTF-8 in standard strings) as Qt's strings, for the
// layers that show them.

#include <QString>

#include <string_view>

namespace ohm {

inline QString qstr(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace ohm
