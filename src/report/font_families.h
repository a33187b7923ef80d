// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Japanese faces the window and the report are set in, in the order they
// are tried: two compact gothic faces, then the common fallbacks. Text in
// general takes the proportional one first; figures take the one whose digits
// are of even width first, so columns of numbers line up and the narrow
// fields hold their figures.

#include <QStringList>

namespace ohm {

inline QStringList textFamilies()
{
    return {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("Droid Sans Fallback")};
}

inline QStringList figureFamilies()
{
    return {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("Droid Sans Fallback")};
}

} // namespace ohm
