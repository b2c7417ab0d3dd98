/*
 * Lists the folder once into a map from lower-case name to the names found on disk, then looks up
 * the eleven expected names there and judges the contents of those it finds. Trouble with the
 * folder itself ends the check with a single message, while trouble with one file is noted and the
 * loop moves on, so one call reports on the other files too. Entries under other names are not
 * reported.
 */
#include "tools/lib/issue_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "tools/lib/article.h"
#include "tools/lib/picture.h"
#include "tools/lib/tool_files.h"

namespace fs = std::filesystem;

const char* const IssueFileNames[11] = {
    "file001.dat", "file002.dat", "mk2.vel", "fif.vel", "tim.vel", "mnt.vel",
    "lis.vel",     "zab.vel",     "dow.vel", "odr.vel", "now.vel",
};

namespace {

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The expected name picks the checker, so FILE001.DAT on disk is still judged as a picture. A
// picture is judged by its length and its first three bytes, or fewer when the file is shorter.
std::vector<std::string> FileProblems(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (fs::path(name).extension() == ".dat") {
    const std::string_view start(reinterpret_cast<const char*>(bytes.data()),
                                 std::min<size_t>(bytes.size(), 3));
    return PictureProblems(bytes.size(), start);
  }
  return ArticleProblems(bytes);
}

}  // namespace

std::vector<std::string> IssueProblems(const std::string& folder) {
  std::error_code failure;
  if (!fs::is_directory(folder, failure)) {
    return {folder + ": not a folder"};
  }
  // Every entry of the folder under its lower-case name.
  std::map<std::string, std::vector<std::string>> entries;
  for (fs::directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    const std::string name = it->path().filename().string();
    entries[LowerCase(name)].push_back(name);
  }
  // A listing that broke off midway ends here, as the names not yet read would otherwise be
  // reported as missing.
  if (failure) return {folder + ": cannot list the folder (" + failure.message() + ")"};

  std::vector<std::string> problems;
  for (const char* wanted : IssueFileNames) {
    const auto found = entries.find(wanted);
    if (found == entries.end()) {
      problems.push_back((fs::path(folder) / wanted).string() + ": missing");
      continue;
    }
    std::vector<std::string> names = found->second;
    if (names.size() > 1) {
      // Folder order is unspecified, so sorting keeps the message the same from run to run.
      std::sort(names.begin(), names.end());
      std::string list;
      for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
      problems.push_back(folder + ": " + list + " differ only in case; a DOS disk holds one");
      continue;
    }
    const std::string path = (fs::path(folder) / names.front()).string();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
      problems.push_back(error);
      continue;
    }
    for (const std::string& problem : FileProblems(wanted, bytes)) {
      problems.push_back(path + ": " + problem);
    }
  }
  return problems;
}
