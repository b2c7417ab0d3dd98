// velmira-issue shelf: many issues as one static site. Each issue's edition
// is made by velmira-issue edition in a process of its own (or taken as
// built elsewhere, --prebuilt); the shelf adds the index of the issues, one
// copy of the web page that reads any of them, and the search across their
// text (tools/issue/search_index.h).
#pragma once

#include <filesystem>
#include <string>

namespace velmira::tools {

struct ShelfRequest {
  std::filesystem::path shelf;  // issue folders and an optional shelf.ini
  std::filesystem::path out;    // new, empty or an earlier shelf
  std::filesystem::path tool;   // velmira-issue itself, run per issue
  std::filesystem::path page;   // the web page's folder; empty: no reader
  int jobs = 1;
  bool prebuilt = false;  // each issue folder holds its edition in edition/
  // The shelf's template set (shelf_templates.h); empty: the tool's own.
  std::filesystem::path templates;
};

// The web page's folder beside the tool: installed, or the web build's
// beside the build tree. Empty when there is none.
std::filesystem::path FindWebPage(const std::filesystem::path& programFolder);

// Writes the shelf into request.out through a new folder that then takes
// its place; the tool's exit status, messages on stderr.
int MakeShelf(const ShelfRequest& request);

}  // namespace velmira::tools
