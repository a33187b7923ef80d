// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A block refers to its controls by name all over: its heading, its handlers,
// its radio groups, its field notes, and whatever its handlers, its sheet and
// its tables read and write, and its file names (every input, group and member
// under one, unique in the block). A name its control table does not hold, or one of
// the wrong kind, is a programming error; this finds it by running the block
// the way the window would, in every radio state, with no window.
//
// The window runs the check over every block when a debug build starts, and
// the blocks test does too. A name missed in a release build still does no
// harm: an unknown field reads as empty and ignores what is written to it, and
// a caption or unit it would have given is left out.

#include "blocks/block.h"

#include <string>
#include <vector>

namespace ohm {

// One line per wrong name, e.g. "motor mains: Label99 (the sheet) is no control of
// the block"; none when every name is found with the right kind.
std::vector<std::string> controlNameFaults(const Block& block);

} // namespace ohm
