/*
 * Judges a folder against the fixed list kIssueFileNames and turns what it finds into translated
 * messages. The folder is first listed under lower-cased names, so lookups ignore case and two
 * entries under one name come to light. A file found once is then read only as far as its format
 * needs and passed, with its full size, to the picture rules or the article rules. CheckIssue
 * gathers the messages and what a reader will notice, while SoundPictures takes the same path for
 * pictures alone and returns a count. The functions at the end word the messages for a folder
 * without an issue and map an issue's file to its source.
 */
#include "formats/issue_check.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "host/files/file_bytes.h"
#include "host/text/ascii.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/file_formats.h"

namespace velmira::formats {

using namespace velmira::platform;
using namespace velmira::host;

namespace fs = std::filesystem;

namespace {

constexpr size_t kMostProblemsShown = 20;

// The comparison minds case, so the checks pass the listed name (wanted) and not the name on disk:
// FILE001.DAT would be taken for an article here.
bool IsPictureFile(const std::string& name) {
  return fs::path(name).extension() == ".dat";
}

// What is read of an issue file to check it: no more than the program can
// use, so that a file of any size is checked without holding it whole.
size_t MostChecked(const std::string& name) {
  // For an article this reaches one record past the limit; that there are too many lines is told
  // from the file's size, not from these bytes.
  return IsPictureFile(name) ? kPictureSignatureLength
                             : static_cast<size_t>(kArticleMaxLines + 1) * kArticleRecordSize;
}

// start: the file's first MostChecked bytes; size: all of it.
std::vector<std::string> FileProblems(const std::string& name, const std::vector<uint8_t>& start,
                                      uint64_t size) {
  if (IsPictureFile(name)) {
    return PictureProblems(
        size, std::string_view(reinterpret_cast<const char*>(start.data()), start.size()));
  }
  return ArticleProblems(start, size);
}

}  // namespace

std::vector<std::string> PictureProblems(uint64_t size, std::string_view start) {
  std::vector<std::string> problems;
  // The size must match exactly: a longer file is as wrong as a shorter one.
  if (size != kPictureFileBytes) {
    problems.push_back(
        Format(TrPlural("%llu byte; a picture file is %d bytes",
                        "%llu bytes; a picture file is %d bytes", static_cast<unsigned long>(size)),
               static_cast<unsigned long long>(size), kPictureFileBytes));
  }
  // substr cuts to what is there, so a file shorter than the signature fails the comparison
  // instead of reading past its end. An empty file gets both messages.
  if (start.substr(0, kPictureSignatureLength) != kPictureSignature) {
    problems.push_back(Format(Tr("does not begin with \"%s\""), kPictureSignature));
  }
  return problems;
}

std::vector<std::string> ArticleProblems(const std::vector<uint8_t>& file) {
  return ArticleProblems(file, file.size());
}

// Each record begins with its length byte. Length bytes are read from start, but the line count
// and the leftover bytes come from size, since start may hold only the beginning of the file. A
// size of two records and 3 bytes gives records = 2 and extra = 3.
std::vector<std::string> ArticleProblems(const std::vector<uint8_t>& start, uint64_t size) {
  std::vector<std::string> problems;
  const uint64_t records = size / kArticleRecordSize;
  // The division drops a partial record at the end of start, so the index below stays inside the
  // vector.
  for (size_t i = 0; i < start.size() / kArticleRecordSize; ++i) {
    const uint8_t length = start[i * kArticleRecordSize];
    if (length > kArticleLineChars) {
      problems.push_back(
          Format(Tr("line %zu: length byte %d is above %d"), i + 1, length, kArticleLineChars));
    }
  }
  if (records > kArticleMaxLines) {
    problems.push_back(Format(Tr("%zu lines; an article holds at most %d (99 pages)"),
                              static_cast<size_t>(records), kArticleMaxLines));
  }
  const size_t extra = static_cast<size_t>(size % kArticleRecordSize);
  if (extra) {
    problems.push_back(Format(TrPlural("%zu byte after the last whole record",
                                       "%zu bytes after the last whole record", extra),
                              extra));
  }
  return problems;
}

namespace {

// Whether an article's records show nothing but blanks.
bool IsEmptyArticle(const std::vector<uint8_t>& file) {
  for (size_t at = 0; at + kArticleRecordSize <= file.size(); at += kArticleRecordSize) {
    // A length byte above the limit is cut to it, so a bad one cannot stretch the scan beyond a
    // line's characters.
    const size_t length = std::min<size_t>(file[at], kArticleLineChars);
    for (size_t i = 1; i <= length; ++i) {
      // Codes 0 and 255 count as blanks like the space. A file without records never gets here and
      // is empty too.
      if (file[at + i] != ' ' && file[at + i] != 0 && file[at + i] != 255) return false;
    }
  }
  return true;
}

}  // namespace

EntriesByName IssueFolderEntries(const std::string& folder, std::error_code& failure) {
  EntriesByName entries;
  // The error_code forms report a failure instead of throwing. What was listed before it stays in
  // the result, so a caller that needs the whole folder must look at failure.
  for (fs::directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    const std::string name = it->path().filename().string();
    entries[AsciiLowerCase(name)].push_back(name);
  }
  return entries;
}

fs::path IssueFilePath(const std::string& folder, const std::string& name) {
  std::error_code failure;
  const EntriesByName entries = IssueFolderEntries(folder, failure);
  const auto found = entries.find(name);
  return fs::path(folder) / (found == entries.end() ? name : found->second.front());
}

// Applies the conditions under which CheckIssue raises soundPictures, and the two must stay in
// step: the name occurs once, the file can be read and it has no problems. A folder that cannot be
// listed counts 0.
int SoundPictures(const std::string& folder) {
  std::error_code failure;
  const EntriesByName entries = IssueFolderEntries(folder, failure);
  if (failure) return 0;
  int sound = 0;
  for (const char* wanted : kIssueFileNames) {
    const auto found = entries.find(wanted);
    if (!IsPictureFile(wanted) || found == entries.end() || found->second.size() != 1) continue;
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    std::string error;
    if (ReadFileStart((fs::path(folder) / found->second.front()).string(), MostChecked(wanted),
                      bytes, size, error) &&
        FileProblems(wanted, bytes, size).empty()) {
      ++sound;
    }
  }
  return sound;
}

IssueCheck CheckIssue(const std::string& folder) {
  IssueCheck check;
  std::error_code failure;
  // Must come before the folder test: a path barred by permissions has no known status, and would
  // be reported below as no such folder.
  const std::string unreachable = UnreachablePath(folder);
  if (!unreachable.empty()) {
    check.problems.push_back(folder + ": " + unreachable);
    return check;
  }
  const fs::file_status status = fs::status(folder, failure);
  if (!fs::is_directory(status)) {
    check.problems.push_back(folder + ": " +
                             (fs::exists(status) ? Tr("not a folder") : Tr("no such folder")));
    return check;
  }
  // Listing can still fail for a folder whose status was readable, for instance one without read
  // permission.
  const EntriesByName entries = IssueFolderEntries(folder, failure);
  if (failure) {
    check.problems.push_back(folder + ": " +
                             Format(Tr("cannot list the folder (%s)"), failure.message().c_str()));
    return check;
  }

  for (const char* wanted : kIssueFileNames) {
    const auto found = entries.find(wanted);
    if (found == entries.end()) {
      check.problems.push_back((fs::path(folder) / wanted).string() + ": " + Tr("missing"));
      continue;
    }
    // Counts names, not sound files: one that is doubled, unreadable or damaged is still found.
    ++check.filesFound;
    std::vector<std::string> names = found->second;
    // The folder's order is arbitrary, so the names are sorted to give the same message each time.
    // None of them is read, as nothing tells which one is meant.
    if (names.size() > 1) {
      std::sort(names.begin(), names.end());
      std::string list;
      for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
      check.problems.push_back(
          folder + ": " + Format(Tr("%s differ only in case; a DOS disk holds one"), list.c_str()));
      continue;
    }
    const std::string path = (fs::path(folder) / names.front()).string();
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    std::string error;
    if (!ReadFileStart(path, MostChecked(wanted), bytes, size, error)) {
      check.problems.push_back(path + ": " + error);
      continue;
    }
    // A file of random bytes has a problem every line: the first few tell.
    const std::vector<std::string> problems = FileProblems(wanted, bytes, size);
    if (problems.empty() && fs::path(wanted).extension() == ".dat") ++check.soundPictures;
    // With 25 problems, 20 are listed and a last message tells of 5 more.
    for (size_t i = 0; i < problems.size() && i < kMostProblemsShown; ++i) {
      check.problems.push_back(path + ": " + problems[i]);
    }
    if (problems.size() > kMostProblemsShown) {
      const size_t more = problems.size() - kMostProblemsShown;
      check.problems.push_back(
          path + ": " + Format(TrPlural("%zu more problem", "%zu more problems", more), more));
    }
  }
  if (check.soundPictures < 2) {
    check.outlook.push_back(
        Tr("A picture file is missing or damaged: the menus it draws stay almost black, and the "
           "arrows and Enter still move through them and open their entries."));
  }
  size_t missingArticles = 0;
  for (const char* wanted : kIssueFileNames) {
    // Only absence counts here; a damaged or doubled article is in entries and has its message
    // above.
    if (fs::path(wanted).extension() == ".vel" && entries.find(wanted) == entries.end()) {
      ++missingArticles;
    }
  }
  if (missingArticles > 0) {
    check.outlook.push_back(Format(
        TrPlural("%zu article is missing: opening it ends the magazine with runtime error 2.",
                 "%zu articles are missing: opening one ends the magazine with runtime error 2.",
                 missingArticles),
        missingArticles));
  }
  return check;
}

// Goes through the folder's entries rather than the list of names, so entries that differ only in
// case are each looked at.
std::vector<std::string> EmptyArticleWarnings(const std::string& folder) {
  std::vector<std::string> warnings;
  std::error_code failure;
  for (const auto& [lower, names] : IssueFolderEntries(folder, failure)) {
    if (!lower.ends_with(".vel") ||
        std::find(std::begin(kIssueFileNames), std::end(kIssueFileNames), lower) ==
            std::end(kIssueFileNames)) {
      continue;
    }
    for (const std::string& name : names) {
      const std::string path = (fs::path(folder) / name).string();
      std::vector<uint8_t> bytes;
      std::string error;
      // An article that cannot be read or is malformed is passed over, as CheckIssue has the
      // messages for those. The warning is for files that are correct in form.
      if (!ReadFileBytes(path, bytes, error) || !ArticleProblems(bytes).empty() ||
          !IsEmptyArticle(bytes)) {
        continue;
      }
      warnings.push_back(
          path + ": " +
          (bytes.empty()
               ? Tr("warning: an empty article (no lines); its pages show nothing")
               : Tr("warning: an empty article (only blank lines); its pages show nothing")));
    }
  }
  std::sort(warnings.begin(), warnings.end());
  return warnings;
}

std::string UnreachablePath(const std::string& path) {
  std::error_code failure;
  (void)fs::status(path, failure);
  // A missing path is let through as reachable, so that the caller can tell it apart in its own
  // words.
  if (!failure || failure == std::errc::no_such_file_or_directory) return "";
  return failure.message();
}

std::string IssueFileList() {
  std::string articles;
  // Counts on the two pictures standing first in kIssueFileNames; they are named separately in the
  // sentence below.
  for (int i = 2; i < kIssueFileCount; ++i) {
    articles += (i == 2 ? "" : " ");
    articles += kIssueFileNames[i];
  }
  return Format(Tr("%s, %s and the articles %s"), kIssueFileNames[0], kIssueFileNames[1],
                articles.c_str());
}

std::string IssueSourceName(const std::string& fileName) {
  const fs::path name(fileName);
  const std::string stem = name.stem().string();
  return name.extension() == ".dat" ? "art/" + stem + ".png" : "articles/" + stem + ".txt";
}

bool LooksLikeIssueSources(const std::string& folder) {
  std::error_code failure;
  // The listing's keys are in lower case, so ISSUE.INI is found as well; the source files below
  // are looked for under their exact names.
  if (IssueFolderEntries(folder, failure).contains("issue.ini")) return true;
  for (const char* name : kIssueFileNames) {
    if (fs::is_regular_file(fs::path(folder) / IssueSourceName(name), failure)) return true;
  }
  return false;
}

// Does not look for the issue's files itself: the caller must already know that there are none.
// For a folder of sources named mag, the command offered builds mag into its subfolder issue.
std::string NotAnIssueMessage(const std::string& folder) {
  const std::string line =
      Format(Tr("'%s' is not an issue folder: an issue holds %s; this folder holds none of them"),
             folder.c_str(), IssueFileList().c_str());
  if (!LooksLikeIssueSources(folder)) return line;
  return line + Format(Tr("; it looks like an issue's sources: velmira-issue build '%s' builds "
                          "them into the issue folder '%s'"),
                       folder.c_str(), (fs::path(folder) / "issue").string().c_str());
}

}  // namespace velmira::formats
