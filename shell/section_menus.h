// The three menus below the main menu, all run by one pattern over their
// tables (shell/menu_tables.h).
#pragma once

#include "shell/menu_tables.h"

namespace velmira::shell {

// Runs a menu until its last entry is chosen, starting with entry 1
// highlighted and the title bar that page 0 holds now.
void RunSectionMenu(const SectionMenuTables& menu);

void FirstSectionMenu();
void SecondSectionMenu();
void GameReviewMenu();

}  // namespace velmira::shell
