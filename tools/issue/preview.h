// velmira-issue preview: the reader's window following an issue's sources.
// The sources are built into a folder of the preview's own and velmira runs
// on it with --follow; each save in the sources rebuilds what changed, and a
// build that works starts the reader again where it was, while one that
// fails leaves the last good issue on screen with its problems over it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velmira::tools {

struct PreviewRequest {
  std::filesystem::path source;             // the source folder
  std::filesystem::path velmira;            // the reader; "velmira" alone is looked up on PATH
  std::vector<std::string> velmiraOptions;  // given to velmira before the issue
  bool poll = false;                        // look for changes every 250 ms instead of inotify
};

// Builds the sources into out (as velmira-issue build does, its messages on
// the terminal); false with the build's errors, each naming its file.
using PreviewBuild =
    std::function<bool(const std::filesystem::path& out, std::vector<std::string>& errors)>;

// Runs the preview until velmira ends (its status) or a stop signal comes
// (128 + its number, velmira ended and the preview's folder removed); 1 when
// the first build fails or velmira cannot start.
int RunPreview(const PreviewRequest& request, const PreviewBuild& build);

}  // namespace velmira::tools
