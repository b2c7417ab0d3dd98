// What the front end gives the program as it starts, beside the machine
// itself: the words an issue folder puts in place of the magazine's own. The
// front end sets them in MachineConfig; the program reads them through
// ProgramStartParameters. This header is a leaf.
#pragma once

#include <string>
#include <vector>

namespace velmira::platform {

struct ArticleTitleParameter {
  std::string fileName;  // the article file, as the program opens it ("mk2.vel")
  std::string title;     // glyph codes of the font, at most 24
};

struct StartParameters {
  // The header titles of the articles named here; every other article keeps
  // the program's own.
  std::vector<ArticleTitleParameter> titles;
  // Written to the console at the exit in place of the magazine's own line
  // (as given, UTF-8); empty: the magazine's own line.
  std::string farewell;
};

// The parameters of the run, as the last machine reset was given them.
const StartParameters& ProgramStartParameters();
void SetProgramStartParameters(const StartParameters& parameters);

}  // namespace velmira::platform
