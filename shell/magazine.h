// The magazine program: start-up, intro, menus, title wave, article viewer.
#pragma once

namespace velmira::shell {

// Runs the program from its first instruction as DOS would start it: the
// runtime's start-up, the screen library's initialisation, then the magazine.
// It ends only by throwing ProgramEnded (platform/console.h).
void RunMagazineProgram();

}  // namespace velmira::shell
