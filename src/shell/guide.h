// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The users' guide: one HTML file in Japanese, installed with the program and
// opened in the system's browser from 使い方 in every field's context menu.

#include <QString>

class QWidget;

namespace ohm {

// Where the guide is installed for a program in the folder programDir: the
// same place relative to the program in an installation and in the build
// tree. Linux: /usr/bin -> /usr/share/help/ja/ohmbrel/manual-ja.html;
// Windows: beside ohmbrel.exe.
QString guidePath(const QString& programDir);

// Opens the guide at path (for the running program: guidePath of its folder)
// in the system's browser. When the file is not there, or nothing opens it, a
// message says so and names the path.
void openGuide(const QString& path, QWidget* parent);

} // namespace ohm
