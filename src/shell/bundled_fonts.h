// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fonts that travel with the program: the Windows package carries the Japanese
// UI fonts in a "fonts" folder beside the executable, so that every page looks
// as it does on Linux on a Windows without them.

namespace ohm {

// Registers every font file (.ttf, .ttc, .otf) of the "fonts" folder beside
// the executable with the application; returns how many loaded. Without the
// folder (an installed Linux build) it does nothing and returns 0.
int loadBundledFonts();

} // namespace ohm
