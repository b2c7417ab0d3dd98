#include "tools/issue/output_folder.h"

#include <algorithm>

#include "host/files/replaced_folder.h"
#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::tools {

using velmira::host::Format;
using velmira::host::Tr;
using velmira::host::TrPlural;

namespace fs = std::filesystem;

namespace {

// Whether inner is outer or lies under it, both as the system resolves them.
bool Within(const fs::path& inner, const fs::path& outer) {
  const auto [end, at] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return end == outer.end();
}

// The most of path the system resolves (its links followed), the rest as written.
fs::path Resolved(const fs::path& path) {
  std::error_code failure;
  const fs::path resolved = fs::weakly_canonical(fs::absolute(path, failure), failure);
  return failure ? fs::absolute(path).lexically_normal() : resolved;
}

}  // namespace

bool CheckOutputFolder(const fs::path& given, const std::vector<fs::path>& inputs,
                       const char* inputsAre, OutputFolder& out, std::string& error) {
  out = OutputFolder{given, given, false};
  std::string why;
  if (!host::FollowFolderLinks(given, out.target, why)) {
    error = Format(Tr("%s: cannot follow the link (%s)"), given.c_str(), why.c_str());
    return false;
  }
  std::error_code failure;
  const fs::file_status status = fs::status(out.target, failure);
  out.exists = fs::exists(status);
  if (out.exists && !fs::is_directory(status)) {
    error = Format(Tr("%s: is a file, not a folder"), given.c_str());
    return false;
  }
  const fs::path target = Resolved(out.target);
  const std::string last = out.target.filename().string();
  if (last == "." || last == ".." || target == Resolved(fs::current_path(failure))) {
    error = Format(Tr("%s: the current folder cannot be replaced; give a folder beside or below "
                      "it"),
                   given.c_str());
    return false;
  }
  for (const fs::path& input : inputs) {
    if (Within(Resolved(input), target)) {
      error = Format(Tr("%s: holds %s (%s), which replacing it would delete; give a folder "
                        "outside them"),
                     given.c_str(), inputsAre, input.c_str());
      return false;
    }
  }
  return true;
}

std::vector<std::string> FilesNotMade(const fs::path& folder, const std::set<std::string>& made) {
  std::set<std::string> madeFolders;
  for (const std::string& name : made) {
    for (fs::path up = fs::path(name).parent_path(); !up.empty(); up = up.parent_path()) {
      madeFolders.insert(up.string());
    }
  }
  std::vector<std::string> others;
  std::error_code failure;
  for (fs::recursive_directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    const std::string name = it->path().lexically_relative(folder).string();
    if (it->is_directory(failure) && !it->is_symlink(failure)) {
      if (!madeFolders.contains(name) && fs::is_empty(it->path(), failure)) {
        others.push_back(name + "/");
      }
      continue;
    }
    if (!made.contains(name)) others.push_back(name);
  }
  std::sort(others.begin(), others.end());
  return others;
}

std::string NotMadeError(const OutputFolder& out, const std::vector<std::string>& files) {
  constexpr size_t kNamed = 10;
  std::string list;
  for (size_t i = 0; i < files.size() && i < kNamed; ++i) list += (i ? ", " : "") + files[i];
  if (files.size() > kNamed) {
    list += Format(TrPlural(" and %zu more", " and %zu more", files.size() - kNamed),
                   files.size() - kNamed);
  }
  return Format(Tr("%s: holds files velmira-issue did not write: %s; they are kept and nothing "
                   "is replaced: move them away, or give another folder"),
                out.given.c_str(), list.c_str());
}

}  // namespace velmira::tools
