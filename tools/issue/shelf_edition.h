// What the shelf takes from an edition's edition.json: the issue's name and
// its articles with their pages' text. An edition joined with --prebuilt was
// made elsewhere, so the file is read as any outside input.
#pragma once

#include <string>
#include <string_view>

#include "tools/issue/shelf_site.h"

namespace velmira::tools {

// Reads text, the contents of the edition.json at path (which the error
// names), into issue's name and articles. False with an error when it is
// no JSON of an edition, an article's file is no article's name (letters,
// digits, _ and -, then an extension), a page's number is not 1 to 65535,
// or a name or title holds a control character.
bool ParseEditionJson(std::string_view text, const std::string& path, ShelfIssue& issue,
                      std::string& error);

}  // namespace velmira::tools
