#include "tools/issue/shelf.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "formats/issue_ini.h"
#include "host/files/replaced_folder.h"
#include "host/files/stop_signals.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"
#include "tools/issue/each_at_once.h"
#include "tools/issue/edition_pages.h"
#include "tools/issue/search_index.h"
#include "tools/issue/shelf_edition.h"
#include "tools/issue/shelf_ini.h"
#include "tools/issue/shelf_site.h"
#include "tools/issue/shelf_templates.h"
#include "tools/lib/tool_files.h"
#include "tools/lib/tool_status.h"

namespace velmira::tools {

using namespace velmira::host;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr const char* kShelfIni = "shelf.ini";
constexpr const char* kShelfJson = "shelf.json";
constexpr const char* kIssues = "issues";
constexpr const char* kReader = "reader";
constexpr const char* kPrebuiltEdition = "edition";
constexpr const char* kBuiltIssue = "issue";
constexpr const char* kWorkFolder = ".work";
// The shelf's record of what its search index was made with, for the next
// run (hidden: no part of the site).
constexpr const char* kRecord = ".velmira-issue-shelf";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file of that name in folder under any case, as velmira finds it.
fs::path AnyCase(const fs::path& folder, const std::string& name) {
  std::error_code failure;
  for (fs::directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    if (Lower(it->path().filename().string()) == name) return it->path();
  }
  return {};
}

// ---- The issues of the shelf

struct Found {
  ShelfIssue issue;
  fs::path source;    // its folder
  fs::path data;      // the checked issue folder the web page reads
  bool kept = false;  // its folder is the earlier shelf's, files for the reader and all
};

bool IsSourceFolder(const fs::path& folder) {
  std::error_code failure;
  return AnyCase(folder, "file001.dat").empty() && fs::is_directory(folder / "articles", failure);
}

// A folder name as a path of the site: lower-case a-z, 0-9 and -.
std::string Slug(const std::string& name) {
  std::string slug;
  for (const std::string& word : WordsOf(name)) {
    std::string ascii;
    for (const char c : FoldWord(word)) {
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) ascii += c;
    }
    if (!ascii.empty()) slug += (slug.empty() ? "" : "-") + ascii;
  }
  return slug.empty() ? "issue" : slug;
}

// After FNV-1a, 64 bits, a word at a time: a fingerprint of what an issue
// is made from, not a seal.
struct Fingerprint {
  uint64_t value = 1469598103934665603ull;
  // Eight bytes a step, then the rest and the length, so that two texts
  // joined differently differ.
  void Add(std::string_view bytes) {
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + at, 8);
      value = (value ^ word) * 1099511628211ull;
      value ^= value >> 29;
    }
    for (; at < bytes.size(); ++at) {
      value = (value ^ static_cast<unsigned char>(bytes[at])) * 1099511628211ull;
    }
    value = (value ^ bytes.size()) * 1099511628211ull;
  }
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
  }
};

// Every file under folder but what the tools make there, in name order.
void AddFiles(Fingerprint& print, const fs::path& folder, const fs::path& under, bool top,
              bool source) {
  std::vector<fs::path> entries;
  std::error_code failure;
  for (fs::directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    entries.push_back(it->path());
  }
  std::sort(entries.begin(), entries.end());
  for (const fs::path& entry : entries) {
    const std::string name = entry.filename().string();
    if (top && (name == kPrebuiltEdition || (source && name == kBuiltIssue))) continue;
    if (fs::is_directory(entry, failure)) {
      AddFiles(print, entry, under / name, false, source);
    } else if (fs::is_regular_file(entry, failure)) {
      print.Add((under / name).string());
      print.Add(ReadText(entry));
    }
  }
}

std::vector<Found> FindIssues(const fs::path& shelf, std::string& error) {
  std::vector<fs::path> folders;
  std::error_code failure;
  for (fs::directory_iterator it(shelf, failure), end; !failure && it != end;
       it.increment(failure)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with('.') || !it->is_directory(failure)) continue;
    const fs::path& folder = it->path();
    if (!AnyCase(folder, "issue.ini").empty() || !AnyCase(folder, "file001.dat").empty() ||
        fs::is_directory(folder / "articles", failure)) {
      folders.push_back(folder);
    }
  }
  if (failure) {
    error = Format(Tr("%s: cannot read the folder (%s)"), shelf.c_str(), failure.message().c_str());
    return {};
  }
  std::sort(folders.begin(), folders.end());
  std::vector<Found> found;
  std::set<std::string> slugs;
  for (const fs::path& folder : folders) {
    Found one;
    one.source = folder;
    one.issue.folder = folder.filename().string();
    std::string slug = Slug(one.issue.folder);
    for (int n = 2; !slugs.insert(slug).second; ++n)
      slug = Slug(one.issue.folder) + "-" + std::to_string(n);
    one.issue.slug = slug;
    // Its name and date as issue.ini gives them (a bad date is the
    // edition's warning to tell, and counts as none).
    if (!AnyCase(folder, "issue.ini").empty()) {
      const formats::IssueWords words = formats::ReadIssueIni(folder.string()).words;
      one.issue.name = words.name;
      one.issue.date = words.date;
    } else {
      // A folder's name may be any bytes; the pages and feeds hold UTF-8 text.
      one.issue.name = WithControlsShown(one.issue.folder);
    }
    one.data = IsSourceFolder(folder) ? folder / kBuiltIssue : folder;
    found.push_back(std::move(one));
  }
  // Newest first; the undated after them, by name.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.issue.date.empty() != b.issue.date.empty()) return !a.issue.date.empty();
    return a.issue.date > b.issue.date;
  });
  return found;
}

// ---- Files of the new folder: written, or linked from the earlier shelf when the same

class Output {
 public:
  Output(const fs::path& folder, const fs::path& earlier) : folder_(folder), earlier_(earlier) {}

  bool Put(const std::string& path, const std::string& bytes, std::string& error) {
    const fs::path target = folder_ / path;
    std::error_code failure;
    fs::create_directories(target.parent_path(), failure);
    fs::remove(target, failure);  // put there a moment ago, from the earlier edition
    const fs::path old = earlier_ / path;
    if (!earlier_.empty() && fs::is_regular_file(old, failure) &&
        fs::file_size(old, failure) == bytes.size() && ReadText(old) == bytes &&
        link(old.c_str(), target.c_str()) == 0) {
      ++kept_;
      return true;
    }
    ++written_;
    return WriteWholeFile(target.string(), std::vector<uint8_t>(bytes.begin(), bytes.end()), error);
  }

  // Links the earlier shelf's file at path into the new folder, unread;
  // false when it is not there. The folder it goes in is there already.
  bool Link(const std::string& path) {
    if (link((earlier_ / path).c_str(), (folder_ / path).c_str()) != 0) return false;
    ++kept_;
    return true;
  }

  // Links every file of the earlier shelf's path into the new folder
  // unread: what it was made from has not changed. Folder by folder, each
  // file named from its folder's descriptor (no path walked a file).
  bool Keep(const std::string& path, std::string& error) {
    const int from = open((earlier_ / path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::error_code failure;
    fs::create_directories(folder_ / path, failure);
    const int to = open((folder_ / path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool kept = from >= 0 && to >= 0 && KeepFolder(from, to, path, error);
    if (from < 0 || to < 0) {
      error = Format(Tr("%s: cannot read the folder (%s)"), (from < 0 ? earlier_ : folder_).c_str(),
                     std::strerror(errno));
    }
    if (from >= 0) close(from);
    if (to >= 0) close(to);
    return kept;
  }

  // Copies the tree at from to path, file by file as Put does.
  bool CopyTree(const fs::path& from, const std::string& path, std::string& error) {
    std::error_code failure;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(from, failure), end; !failure && it != end;
         it.increment(failure)) {
      // Hidden files (the tools' records) stay out of the site.
      if (it->path().filename().string().starts_with('.')) {
        if (it->is_directory(failure)) it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file(failure)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    if (failure) {
      error =
          Format(Tr("%s: cannot read the folder (%s)"), from.c_str(), failure.message().c_str());
      return false;
    }
    for (const fs::path& file : files) {
      if (!Put((fs::path(path) / file.lexically_relative(from)).string(), ReadText(file), error)) {
        return false;
      }
    }
    return true;
  }

  size_t Written() const { return written_; }
  size_t Kept() const { return kept_; }

 private:
  // The entries of the folder open as from into the one open as to (both
  // path), which takes their descriptors' ownership not.
  bool KeepFolder(int from, int to, const std::string& path, std::string& error) {
    DIR* listing = fdopendir(dup(from));
    if (!listing) {
      error = Format(Tr("%s: cannot read the folder (%s)"), (earlier_ / path).c_str(),
                     std::strerror(errno));
      return false;
    }
    std::vector<std::pair<std::string, bool>> entries;
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      bool isFolder = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat status;
        isFolder = fstatat(from, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                   S_ISDIR(status.st_mode);
      }
      entries.emplace_back(name, isFolder);
    }
    closedir(listing);
    for (const auto& [name, isFolder] : entries) {
      const std::string inner = path + "/" + name;
      if (isFolder) {
        mkdirat(to, name.c_str(), 0777);
        const int subFrom = openat(from, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int subTo = openat(to, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool kept = subFrom >= 0 && subTo >= 0 && KeepFolder(subFrom, subTo, inner, error);
        if (subFrom < 0 || subTo < 0) {
          error = Format(Tr("%s: cannot read the folder (%s)"), (folder_ / inner).c_str(),
                         std::strerror(errno));
        }
        if (subFrom >= 0) close(subFrom);
        if (subTo >= 0) close(subTo);
        if (!kept) return false;
      } else if (linkat(from, name.c_str(), to, name.c_str(), 0) == 0) {
        ++kept_;
      } else if (!Put(inner, ReadText(earlier_ / inner), error)) {
        return false;
      }
    }
    return true;
  }

  fs::path folder_;
  fs::path earlier_;
  std::atomic<size_t> written_ = 0;  // Put runs on several threads at once
  std::atomic<size_t> kept_ = 0;
};

// ---- Editions, each in a process of its own

// The template set of the editions: the edition/ folder of the shelf's set,
// whole, as the editions run elsewhere; empty for the tool's own.
fs::path EditionTemplatesOf(const ShelfRequest& request) {
  std::error_code failure;
  if (request.templates.empty() ||
      !fs::is_directory(request.templates / kShelfEditionTemplates, failure)) {
    return {};
  }
  return fs::absolute(request.templates / kShelfEditionTemplates).lexically_normal();
}

struct Job {
  size_t issue;
  pid_t child;
  fs::path log;
};

// velmira-issue edition [--web WEB] [--base BASE] [--templates DIR] --
// FOLDER OUT, run in the shelf's folder: after --, a folder named -x is no
// option.
pid_t StartEdition(const fs::path& tool, const fs::path& shelf, const std::string& folder,
                   const fs::path& out, const std::string& web, const std::string& base,
                   const fs::path& templates, const fs::path& log) {
  std::vector<std::string> arguments = {tool.string(), "edition"};
  if (!web.empty()) arguments.insert(arguments.end(), {"--web", web});
  if (!base.empty()) arguments.insert(arguments.end(), {"--base", base});
  if (!templates.empty()) arguments.insert(arguments.end(), {"--templates", templates.string()});
  arguments.insert(arguments.end(), {"--", folder, out.string()});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child != 0) return child;
  const int nothing = open("/dev/null", O_RDWR);
  const int messages = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (nothing >= 0) {
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
  }
  if (messages >= 0) dup2(messages, STDERR_FILENO);
  if (chdir(shelf.c_str()) == 0) execv(tool.c_str(), argv.data());
  _exit(127);
}

// The lines of a child's messages, without the tool's name before them.
std::vector<std::string> Problems(const fs::path& log) {
  std::vector<std::string> problems;
  std::istringstream text(ReadText(log));
  std::string line;
  while (std::getline(text, line)) {
    if (line.starts_with("velmira-issue: ")) line.erase(0, std::strlen("velmira-issue: "));
    if (!line.empty()) problems.push_back(line);
  }
  return problems;
}

// The files an edition keeps for itself (its record) are no part of the site.
void RemoveHidden(const fs::path& folder) {
  std::error_code failure;
  std::vector<fs::path> hidden;
  for (fs::directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    if (it->path().filename().string().starts_with('.')) hidden.push_back(it->path());
  }
  for (const fs::path& path : hidden) fs::remove_all(path, failure);
}

// The reader at an issue, as an edition's pages link to it: an absolute
// address, so only with the shelf's base; else none.
std::string ReaderAddress(const std::string& base, bool withReader, const std::string& slug) {
  if (base.empty() || !withReader) return {};
  return base + "reader/?issue=..%2Fissues%2F" + slug + "%2Fissue%2F";
}

// The address of an issue's edition on the shelf; none without a base.
std::string EditionAddress(const std::string& base, const std::string& slug) {
  return base.empty() ? std::string() : base + kIssues + "/" + slug + "/";
}

bool RunEditions(const ShelfRequest& request, const std::string& base, std::vector<Found>& issues,
                 const std::vector<size_t>& toBuild, const fs::path& folder, std::string& error) {
  const fs::path work = folder / kWorkFolder;
  std::error_code failure;
  fs::create_directories(work, failure);
  const fs::path shelf = fs::absolute(request.shelf);
  fs::create_directories(folder / kIssues, failure);
  std::map<pid_t, Job> running;
  size_t next = 0;
  while (next < toBuild.size() || !running.empty()) {
    while (next < toBuild.size() && running.size() < static_cast<size_t>(request.jobs)) {
      const size_t i = toBuild[next++];
      const fs::path log = work / (issues[i].issue.slug + ".log");
      const fs::path out = fs::absolute(folder / kIssues / issues[i].issue.slug);
      const pid_t child = StartEdition(
          request.tool, shelf, issues[i].issue.folder, out,
          ReaderAddress(base, !request.page.empty(), issues[i].issue.slug),
          EditionAddress(base, issues[i].issue.slug), EditionTemplatesOf(request), log);
      if (child < 0) {
        error = Format(Tr("cannot start velmira-issue edition (%s)"), std::strerror(errno));
        return false;
      }
      // A stop signal ends the editions first, before their folders go.
      host::NoteChild(child);
      running[child] = {i, child, log};
    }
    int status = 0;
    const pid_t ended = waitpid(-1, &status, 0);
    if (ended < 0) {
      if (errno == EINTR) continue;
      error = Format(Tr("cannot wait for velmira-issue edition (%s)"), std::strerror(errno));
      return false;
    }
    host::ForgetChild(ended);
    const auto job = running.find(ended);
    if (job == running.end()) continue;
    ShelfIssue& issue = issues[job->second.issue].issue;
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      // The child's last words name the new folder, which is gone.
      for (const std::string& problem : Problems(job->second.log)) {
        if (problem.find(folder.string()) == std::string::npos) {
          issue.problems.push_back(WithControlsShown(problem));
        }
      }
      if (issue.problems.empty()) {
        issue.problems.push_back(
            WIFEXITED(status) ? Format(Tr("edition ended with status %d"), WEXITSTATUS(status))
                              : Format(Tr("edition stopped by signal %d"), WTERMSIG(status)));
      }
      fs::remove_all(folder / kIssues / issue.slug, failure);
    } else {
      RemoveHidden(folder / kIssues / issue.slug);
    }
    running.erase(job);
  }
  return true;
}

// ---- What an edition holds, from its edition.json

bool ReadEdition(const fs::path& edition, ShelfIssue& issue, std::string& error) {
  if (!ParseEditionJson(ReadText(edition / "edition.json"), (edition / "edition.json").string(),
                        issue, error)) {
    return false;
  }
  std::error_code failure;
  for (fs::directory_iterator it(edition, failure), end; !failure && it != end;
       it.increment(failure)) {
    if (it->path().extension() == ".html") issue.pages.push_back(it->path().filename().string());
  }
  std::sort(issue.pages.begin(), issue.pages.end());
  return true;
}

// The issue's files the web page fetches, with its index of names and the
// main menu's picture as the reader's poster.
bool PutIssueFiles(Output& output, const Found& found, const fs::path& edition,
                   std::string& error) {
  const std::string to = std::string(kIssues) + "/" + found.issue.slug + "/" + kBuiltIssue + "/";
  std::vector<std::string> names;
  std::error_code failure;
  for (fs::directory_iterator it(found.data, failure), end; !failure && it != end;
       it.increment(failure)) {
    const std::string name = it->path().filename().string();
    const std::string lower = Lower(name);
    if (!it->is_regular_file(failure) || name == "index.json" || name.starts_with('.')) continue;
    // A name that is not UTF-8 is none the reader asks for, and no JSON.
    if ((lower.ends_with(".dat") || lower.ends_with(".vel") || lower == "issue.ini") &&
        WithControlsShown(name) == name) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (!output.Put(to + name, ReadText(found.data / name), error)) return false;
  }
  Json index = {{"files", names}};
  return output.Put(to + "index.json", index.dump() + "\n", error) &&
         output.Put(to + "poster.png", ReadText(edition / "pictures" / "main.png"), error);
}

// ---- The folder swap

bool MayReplace(const fs::path& out, std::string& error) {
  std::error_code failure;
  const fs::file_status status = fs::status(out, failure);
  if (!fs::exists(status)) return true;
  if (!fs::is_directory(status)) {
    error = Format(Tr("%s: is a file, not a folder"), out.c_str());
    return false;
  }
  if (fs::is_empty(out, failure) || fs::is_regular_file(out / kShelfJson, failure)) return true;
  error = Format(Tr("%s: holds files that are no shelf; give a new or empty folder, or an earlier "
                    "shelf"),
                 out.c_str());
  return false;
}

// ---- The shelf

struct Earlier {
  std::map<std::string, Json> issues;  // by slug
  std::vector<std::string> order;      // the slugs, in shelf order
  std::string search;                  // what the search index was made with
};

Earlier ReadEarlier(const fs::path& out) {
  Earlier earlier;
  try {
    const Json json = Json::parse(ReadText(out / kShelfJson));
    for (const Json& issue : json.at("issues")) {
      // An entry is taken only as the shelf writes it: the file may have
      // been edited since, and an entry of the wrong make is built again.
      const auto text = [&](const char* key) {
        return issue.is_object() && issue.contains(key) && issue[key].is_string();
      };
      bool problems = !issue.is_object() || !issue.contains("problems");
      if (!problems && issue["problems"].is_array()) {
        problems = std::all_of(issue["problems"].begin(), issue["problems"].end(),
                               [](const Json& problem) { return problem.is_string(); });
      }
      if (text("slug") && text("fingerprint") && problems) {
        earlier.order.push_back(issue["slug"].get<std::string>());
        earlier.issues[earlier.order.back()] = issue;
      } else {
        // Not taken: what it put in the index is not known, which is made whole.
        earlier.order.emplace_back();
      }
    }
  } catch (const Json::exception&) {
    // No earlier shelf, or one of another make: everything is built.
    return {};
  }
  try {
    earlier.search = Json::parse(ReadText(out / kRecord)).at("search").get<std::string>();
  } catch (const Json::exception&) {
    // No record: the index is made whole.
  }
  return earlier;
}

// Each line of the issue's pages, to f.
template <typename Each>
void EachLine(const ShelfIssue& issue, const Each& f) {
  for (const ShelfArticle& article : issue.articles) {
    for (const ShelfPage& page : article.pages) {
      std::istringstream lines(page.text);
      for (std::string line; std::getline(lines, line);) f(article, page, line);
    }
  }
}

class ShelfBuild {
 public:
  explicit ShelfBuild(const ShelfRequest& request) : request_(request) {}

  bool Run(const fs::path& folder, std::string& error) {
    ShelfSettings settings;
    settings.name =
        WithControlsShown(fs::absolute(request_.shelf).lexically_normal().filename().string());
    std::error_code failure;
    std::string baseWarning;
    if (fs::exists(request_.shelf / kShelfIni, failure) &&
        !ParseShelfIni(ReadText(request_.shelf / kShelfIni), (request_.shelf / kShelfIni).string(),
                       settings, error, baseWarning)) {
      return false;
    }
    // The template sets first, so that a fault in one stops the shelf
    // before any edition is made.
    ShelfTemplates templates = OwnShelfTemplates();
    const fs::path editionTemplates = EditionTemplatesOf(request_);
    Fingerprint editionSet;
    if (!request_.templates.empty()) {
      EditionTemplates checked;
      if (!ReadShelfTemplates(request_.templates, templates, error) ||
          (!editionTemplates.empty() && !ReadEditionTemplates(editionTemplates, checked, error))) {
        return false;
      }
      if (!editionTemplates.empty()) AddFiles(editionSet, editionTemplates, "", false, false);
    }
    std::vector<Found> issues = FindIssues(request_.shelf, error);
    if (!error.empty()) return false;
    if (issues.empty()) {
      error = Format(Tr("%s: no issue folder in it (a folder with issue.ini, file001.dat or "
                        "articles/)"),
                     request_.shelf.c_str());
      return false;
    }
    const Earlier earlier = ReadEarlier(request_.out);
    Output output(folder, request_.out);
    const std::string made = Maker();
    std::vector<size_t> toBuild, toKeep;
    EachAtOnce(issues.size(), request_.jobs, [&](size_t i) {
      Found& found = issues[i];
      Fingerprint print;
      print.Add(made);
      print.Add(request_.prebuilt ? "prebuilt" : "built");
      if (!request_.prebuilt) print.Add(editionSet.Hex());
      print.Add(ReaderAddress(settings.base, !request_.page.empty(), found.issue.slug));
      print.Add(EditionAddress(settings.base, found.issue.slug));
      AddFiles(print, found.source, "", true, IsSourceFolder(found.source));
      if (request_.prebuilt) AddFiles(print, found.source / kPrebuiltEdition, "", false, false);
      found.issue.fingerprint = print.Hex();
    });
    for (size_t i = 0; i < issues.size(); ++i) {
      Found& found = issues[i];
      const auto old = earlier.issues.find(found.issue.slug);
      const fs::path oldEdition = request_.out / kIssues / found.issue.slug;
      if (old != earlier.issues.end() &&
          old->second.value("fingerprint", "") == found.issue.fingerprint &&
          (old->second.contains("problems") ||
           fs::is_regular_file(oldEdition / "edition.json", failure))) {
        if (old->second.contains("problems")) {
          found.issue.problems = old->second.at("problems").get<std::vector<std::string>>();
        } else {
          toKeep.push_back(i);
        }
        found.kept = true;
        ++reused_;
      } else if (request_.prebuilt) {
        const fs::path edition = found.source / kPrebuiltEdition;
        if (!fs::is_regular_file(edition / "edition.json", failure)) {
          found.issue.problems.push_back(Format(
              Tr("%s: no edition (made by velmira-issue edition %s %s)"),
              (found.issue.folder + "/" + kPrebuiltEdition).c_str(), found.issue.folder.c_str(),
              (found.issue.folder + "/" + kPrebuiltEdition).c_str()));
        } else if (!output.CopyTree(edition, std::string(kIssues) + "/" + found.issue.slug,
                                    error)) {
          return false;
        }
      } else {
        toBuild.push_back(i);
      }
    }
    // The kept editions' files linked at once, an issue a thread.
    std::vector<std::string> unkept(toKeep.size());
    EachAtOnce(toKeep.size(), request_.jobs, [&](size_t k) {
      output.Keep(std::string(kIssues) + "/" + issues[toKeep[k]].issue.slug, unkept[k]);
    });
    for (const std::string& why : unkept) {
      if (!why.empty()) {
        error = why;
        return false;
      }
    }
    if (!RunEditions(request_, settings.base, issues, toBuild, folder, error)) return false;
    built_ = toBuild.size();
    fs::remove_all(folder / kWorkFolder, failure);

    Stemmer stemmer(PolishDictionary());
    if (!stemmer.Ready()) {
      std::cerr << "velmira-issue: "
                << Tr("no Polish Hunspell dictionary (hunspell-pl); the search finds only the "
                      "forms written")
                << "\n";
    }
    SearchIndex index(stemmer.Ready() ? &stemmer : nullptr);
    std::vector<ShelfIssue> shelf;
    // The editions are read at once, each into its own issue; indexed in order.
    std::vector<std::string> unread(issues.size());
    EachAtOnce(issues.size(), request_.jobs, [&](size_t i) {
      ShelfIssue& issue = issues[i].issue;
      if (issue.problems.empty()) ReadEdition(folder / kIssues / issue.slug, issue, unread[i]);
    });
    for (const std::string& why : unread) {
      if (!why.empty()) {
        error = why;
        return false;
      }
    }
    // The parts the changed issues' words live in, before and now; the
    // others are as the earlier shelf has them, when it was made from the
    // same issues in the same order with the same dictionary.
    const std::string search = SearchPrint(stemmer.Ready());
    SearchIndex::Change changed;
    bool reuse = earlier.search == search && earlier.order.size() == issues.size();
    for (size_t i = 0; reuse && i < issues.size(); ++i) {
      const Found& found = issues[i];
      reuse = earlier.order[i] == found.issue.slug;
      if (!reuse || found.kept) continue;
      const auto add = [&](const ShelfArticle&, const ShelfPage&, const std::string& line) {
        index.AddChangeOf(i, line, changed);
      };
      EachLine(found.issue, add);
      if (!earlier.issues.at(found.issue.slug).contains("problems")) {
        ShelfIssue before;
        std::string why;
        reuse = ReadEdition(request_.out / kIssues / found.issue.slug, before, why);
        EachLine(before, add);
      }
    }
    for (Found& found : issues) {
      ShelfIssue& issue = found.issue;
      if (issue.problems.empty()) {
        if (!request_.page.empty()) {
          if (!found.kept && !PutIssueFiles(output, found, folder / kIssues / issue.slug, error)) {
            return false;
          }
          issue.readable = true;
        }
      }
      SearchIssue entry{std::string(kIssues) + "/" + issue.slug + "/", issue.name, issue.date, {}};
      for (const ShelfArticle& article : issue.articles) entry.titles[article.stem] = article.title;
      const size_t number = index.AddIssue(entry);
      EachLine(issue,
               [&](const ShelfArticle& article, const ShelfPage& page, const std::string& line) {
                 index.AddLine(number, article.stem, page.number, line);
               });
      // The text is in the index now; the pages need only the counts.
      for (ShelfArticle& article : issue.articles) {
        for (ShelfPage& page : article.pages) page.text = std::string();
      }
      if (!issue.problems.empty()) ++damaged_;
      shelf.push_back(issue);
    }
    std::mutex failing;
    fs::create_directories(folder / "search" / "w", failure);
    fs::create_directories(folder / "search" / "h", failure);
    const auto put = [&](const std::string& path, const std::string& bytes) {
      ++parts_;
      std::string why;
      if (output.Put(path, bytes, why)) return true;
      const std::lock_guard<std::mutex> lock(failing);
      error = why;
      return false;
    };
    const auto keep = [&](const std::string& path) {
      if (!output.Link(path)) return false;
      ++parts_;
      return true;
    };
    if (!index.EachPart(request_.jobs, put, reuse ? &changed : nullptr, keep)) return false;
    if (!output.Put(kRecord, Json({{"format", 1}, {"search", search}}).dump() + "\n", error)) {
      return false;
    }
    if (!request_.page.empty() && !PutReader(output, error)) return false;
    if (!baseWarning.empty()) {
      std::cerr << "velmira-issue: " << baseWarning << "\n";
    } else if (settings.base.empty()) {
      std::cerr << "velmira-issue: "
                << Format(Tr("%s gives no base = address (http or https)"), kShelfIni) << ": "
                << NoBaseWarning() << "\n";
    }
    for (const auto& [path, bytes] :
         ShelfFiles(settings, shelf, !request_.page.empty(), &templates)) {
      if (!output.Put(path, bytes, error)) return false;
    }
    issues_ = shelf.size();
    written_ = output.Written();
    kept_ = output.Kept();
    return true;
  }

  std::string Summary() const {
    return Format(TrPlural("%s: a shelf of %zu issue (%zu with problems; %zu built, %zu kept), "
                           "%zu index parts, %zu files written, %zu kept",
                           "%s: a shelf of %zu issues (%zu with problems; %zu built, %zu kept), "
                           "%zu index parts, %zu files written, %zu kept",
                           issues_),
                  request_.out.c_str(), issues_, damaged_, built_, reused_, parts_.load(), written_,
                  kept_);
  }

 private:
  // What makes the editions: this tool and velmira beside it, by content.
  std::string Maker() const {
    Fingerprint print;
    print.Add(ReadText(request_.tool));
    print.Add(ReadText(request_.tool.parent_path() / "velmira"));
    return print.Hex();
  }

  // What makes the search index beside the tool: the dictionary, by content.
  static std::string SearchPrint(bool stemming) {
    Fingerprint print;
    if (stemming) {
      const fs::path dictionary = PolishDictionary();
      print.Add(ReadText(fs::path(dictionary).replace_extension(".aff")));
      print.Add(ReadText(fs::path(dictionary).replace_extension(".dic")));
    }
    return print.Hex();
  }

  bool PutReader(Output& output, std::string& error) {
    std::error_code failure;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(request_.page, failure), end; !failure && it != end;
         it.increment(failure)) {
      if (it->is_regular_file(failure)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const std::string path =
          (fs::path(kReader) / file.lexically_relative(request_.page)).string();
      if (!output.Put(path, ReadText(file), error)) return false;
    }
    return true;
  }

  const ShelfRequest& request_;
  size_t issues_ = 0, damaged_ = 0, built_ = 0, reused_ = 0, written_ = 0, kept_ = 0;
  std::atomic<size_t> parts_ = 0;
};

}  // namespace

fs::path FindWebPage(const fs::path& programFolder) {
  for (const fs::path& candidate : {programFolder / ".." / "share" / "velmira" / "web",
                                    programFolder / ".." / ".." / ".." / "web"}) {
    std::error_code failure;
    if (fs::is_regular_file(candidate / "velmira.wasm", failure))
      return candidate.lexically_normal();
  }
  return {};
}

int MakeShelf(const ShelfRequest& request) {
  std::string error;
  fs::path folder;
  ShelfBuild build(request);
  std::string why;
  if (MayReplace(request.out, error)) {
    if (!MakeFolderBeside(request.out, folder, why)) {
      error = Format(
          Tr("%s: cannot make a folder there (%s)"),
          (request.out.has_parent_path() ? request.out.parent_path() : fs::path(".")).c_str(),
          why.c_str());
    } else if (build.Run(folder, error)) {
      if (PutFolderInPlace(folder, request.out, why, request.jobs)) {
        std::cout << build.Summary() << "\n";
        return kToolOk;
      }
      error = Format(Tr("%s: cannot put the new shelf in place (%s)"), request.out.c_str(),
                     why.c_str());
    }
  }
  if (!folder.empty()) AbandonFolder(folder);
  std::cerr << "velmira-issue: " << error << "\n";
  std::cerr << "velmira-issue: "
            << Format(Tr("no shelf made; %s is left as it was"), request.out.c_str()) << "\n";
  return kToolBadInput;
}

}  // namespace velmira::tools
