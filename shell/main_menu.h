// The main menu: its state, its key loop, the redraw of the main screen and
// the exit.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace velmira::shell {

extern int16_t MainSelection;  // the highlighted entry, 1 to 5
extern uint8_t MainKey;        // the last byte the main loop read
// The title bar, held while an article opened from the main menu is shown.
extern screen::Block* SavedTitleBar;

// Redraws the whole main screen on page 0 with entry highlighted, keeping the
// title bar page 0 shows now. MainSelection is not changed.
void RestoreMainScreen(uint8_t entry);

// Runs the main menu until the exit entry, which ends the program.
[[noreturn]] void RunMainMenu();

}  // namespace velmira::shell
