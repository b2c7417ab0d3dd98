// shelf.ini, the shelf's settings: lines of key = value (name, description,
// base, language), comments starting with # or ;.
#pragma once

#include <string>
#include <string_view>

#include "tools/issue/shelf_site.h"

namespace velmira::tools {

// Reads text, the contents of file (which messages name with the line),
// into settings. False with an error for a line that is not key = value, not
// UTF-8 or holds a control character, an unknown key, or a language the shelf does not speak. A
// base that is no http(s) address of a site is not taken: the settings keep no base and warning
// says why, once, whatever the number of such lines.
bool ParseShelfIni(std::string_view text, const std::string& file, ShelfSettings& settings,
                   std::string& error, std::string& warning);

// The warning of a shelf without a base address, naming what is left out.
std::string NoBaseWarning();

}  // namespace velmira::tools
