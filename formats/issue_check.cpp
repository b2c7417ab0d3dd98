#include "formats/issue_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "host/files/file_bytes.h"
#include "platform/file_formats.h"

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

std::vector<std::string> FileProblems(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (fs::path(name).extension() == ".dat") {
    const std::string_view start(reinterpret_cast<const char*>(bytes.data()),
                                 std::min<size_t>(bytes.size(), kPictureSignatureLength));
    return PictureProblems(bytes.size(), start);
  }
  return ArticleProblems(bytes);
}

}  // namespace

std::vector<std::string> PictureProblems(uint64_t size, std::string_view start) {
  std::vector<std::string> problems;
  if (size != kPictureFileBytes) {
    problems.push_back(std::to_string(size) + " bytes; a picture file is " +
                       std::to_string(kPictureFileBytes) + " bytes");
  }
  if (start.substr(0, kPictureSignatureLength) != kPictureSignature) {
    problems.push_back("does not begin with \"PIC\"");
  }
  return problems;
}

std::vector<std::string> ArticleProblems(const std::vector<uint8_t>& file) {
  std::vector<std::string> problems;
  const size_t records = file.size() / kArticleRecordSize;
  for (size_t i = 0; i < records; ++i) {
    const uint8_t length = file[i * kArticleRecordSize];
    if (length > kArticleLineChars) {
      problems.push_back("line " + std::to_string(i + 1) + ": length byte " +
                         std::to_string(length) + " is above 50");
    }
  }
  if (records > kArticleMaxLines) {
    problems.push_back(std::to_string(records) + " lines; an article holds at most " +
                       std::to_string(kArticleMaxLines) + " (99 pages)");
  }
  const size_t extra = file.size() % kArticleRecordSize;
  if (extra) {
    problems.push_back(std::to_string(extra) + (extra == 1 ? " byte" : " bytes") +
                       " after the last whole record");
  }
  return problems;
}

namespace {

// Whether an article's records show nothing but blanks.
bool IsEmptyArticle(const std::vector<uint8_t>& file) {
  for (size_t at = 0; at + kArticleRecordSize <= file.size(); at += kArticleRecordSize) {
    const size_t length = std::min<size_t>(file[at], kArticleLineChars);
    for (size_t i = 1; i <= length; ++i) {
      if (file[at + i] != ' ' && file[at + i] != 0 && file[at + i] != 255) return false;
    }
  }
  return true;
}

}  // namespace

IssueCheck CheckIssue(const std::string& folder) {
  IssueCheck check;
  std::error_code failure;
  const fs::file_status status = fs::status(folder, failure);
  if (!fs::is_directory(status)) {
    check.problems.push_back(folder + (fs::exists(status) ? ": not a folder" : ": no such folder"));
    return check;
  }
  // Every entry of the folder under its lower-case name.
  std::map<std::string, std::vector<std::string>> entries;
  for (fs::directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    const std::string name = it->path().filename().string();
    entries[LowerCase(name)].push_back(name);
  }
  if (failure) {
    check.problems.push_back(folder + ": cannot list the folder (" + failure.message() + ")");
    return check;
  }

  for (const char* wanted : IssueFileNames) {
    const auto found = entries.find(wanted);
    if (found == entries.end()) {
      check.problems.push_back((fs::path(folder) / wanted).string() + ": missing");
      continue;
    }
    ++check.filesFound;
    std::vector<std::string> names = found->second;
    if (names.size() > 1) {
      std::sort(names.begin(), names.end());
      std::string list;
      for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
      check.problems.push_back(folder + ": " + list + " differ only in case; a DOS disk holds one");
      continue;
    }
    const std::string path = (fs::path(folder) / names.front()).string();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, bytes, error)) {
      check.problems.push_back(path + ": " + error);
      continue;
    }
    for (const std::string& problem : FileProblems(wanted, bytes)) {
      check.problems.push_back(path + ": " + problem);
    }
  }
  return check;
}

std::vector<std::string> EmptyArticleWarnings(const std::string& folder) {
  std::vector<std::string> warnings;
  std::error_code failure;
  for (fs::directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    const std::string name = it->path().filename().string();
    const std::string lower = LowerCase(name);
    if (!lower.ends_with(".vel") ||
        std::find_if(std::begin(IssueFileNames), std::end(IssueFileNames), [&](const char* wanted) {
          return lower == wanted;
        }) == std::end(IssueFileNames)) {
      continue;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(it->path().string(), bytes, error) || !ArticleProblems(bytes).empty() ||
        !IsEmptyArticle(bytes)) {
      continue;
    }
    warnings.push_back((fs::path(folder) / name).string() + ": warning: an empty article (" +
                       (bytes.empty() ? "no lines" : "only blank lines") +
                       "); its pages show nothing");
  }
  std::sort(warnings.begin(), warnings.end());
  return warnings;
}

std::string NotAnIssueMessage(const std::string& folder) {
  std::string articles;
  for (size_t i = 2; i < std::size(IssueFileNames); ++i) {
    articles += (i == 2 ? "" : " ");
    articles += IssueFileNames[i];
  }
  return "'" + folder + "' is not an issue folder: an issue holds file001.dat, file002.dat " +
         "and the articles " + articles + "; this folder holds none of them";
}
