// The edition's contact sheet: every screen it shot on one picture, four
// to a row, each named under it in the magazine's own font.
#pragma once

#include <filesystem>
#include <string>

#include "tools/issue/edition_walk.h"

namespace velmira::tools {

// Reads the shots from folder and writes contact.png there; false with an
// error naming the file.
bool WriteContactSheet(const std::filesystem::path& folder, const Edition& edition,
                       std::string& error);

}  // namespace velmira::tools
