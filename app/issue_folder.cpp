#include "app/issue_folder.h"

#include <algorithm>
#include <system_error>

#include "formats/issue_check.h"
#include "host/text/ascii.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/file_formats.h"

namespace velmira::app {

using namespace velmira::platform;
using namespace velmira::formats;

namespace fs = std::filesystem;

namespace {

// Does folder hold file001.dat, its name in any case?
bool HoldsFirstPicture(const fs::path& folder) {
  std::error_code error;
  const EntriesByName entries = IssueFolderEntries(folder.string(), error);
  const auto found = entries.find(kIssueFileNames[0]);
  if (found == entries.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(), [&](const std::string& name) {
    return fs::is_regular_file(folder / name, error);
  });
}

}  // namespace

fs::path ProgramFolder(const char* argv0) {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) program = fs::absolute(argv0 ? argv0 : "", error);
  return program.parent_path();
}

bool FindSampleIssue(const fs::path& programFolder, std::string& folder) {
  const fs::path candidates[] = {
      programFolder / ".." / "issue",
      programFolder / ".." / "share" / "velmira" / "issue",
  };
  for (const fs::path& candidate : candidates) {
    if (HoldsFirstPicture(candidate)) {
      folder = candidate.lexically_normal().string();
      return true;
    }
  }
  return false;
}

bool IssueFolderFor(const std::string& given, std::string& folder, std::string& error,
                    PathFrom from) {
  const bool dropped = from == PathFrom::Drop;
  const std::string unreachable = UnreachablePath(given);
  if (!unreachable.empty()) {
    error = (dropped ? "'" : "ISSUE_DIR '") + given + "': " + unreachable;
    return false;
  }
  std::error_code status;
  fs::file_status kind = fs::status(given, status);
  if (!fs::exists(kind)) {
    error = host::Format(dropped ? host::Tr("not read: '%s' does not exist")
                                 : host::Tr("ISSUE_DIR '%s' does not exist"),
                         given.c_str());
    return false;
  }
  if (fs::is_directory(kind)) {
    folder = given;
    return true;
  }
  const fs::path file(given);
  const std::string name = host::AsciiLowerCase(file.filename().string());
  if (std::find(std::begin(kIssueFileNames), std::end(kIssueFileNames), name) ==
      std::end(kIssueFileNames)) {
    error = host::Format(
        dropped ? host::Tr("not read: '%s' is not an issue; drop an issue's folder or one of its "
                           "files (file001.dat, file002.dat, the nine .vel files)")
                : host::Tr("ISSUE_DIR '%s' is not a folder, nor one of an issue's files "
                           "(file001.dat, file002.dat, the nine .vel files)"),
        given.c_str());
    return false;
  }
  folder = file.has_parent_path() ? file.parent_path().string() : ".";
  return true;
}

}  // namespace velmira::app
