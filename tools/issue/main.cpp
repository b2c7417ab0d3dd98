// velmira-issue: an issue's sources made from the sample issue, and sources
// built into a checked issue folder in one command.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "formats/article.h"
#include "formats/issue_check.h"
#include "formats/issue_ini.h"
#include "formats/picture.h"
#include "formats/transliteration.h"
#include "host/png/png_image.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/file_formats.h"
#include "tools/issue/edition.h"
#include "tools/issue/preview.h"
#include "tools/issue/shelf.h"
#include "tools/lib/sheet_map.h"
#include "tools/lib/tool_files.h"
#include "tools/lib/tool_status.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::formats;
using namespace velmira::tools;

namespace fs = std::filesystem;

namespace {

constexpr int kIssueBadUsage = 64;
// What an earlier build kept in its folder: each file made, the content it
// was made from, and the warnings of making it.
constexpr const char* kBuildRecordName = ".velmira-issue-build";
constexpr const char* kIndexName = "index.json";

const char* Description() {
  return Tr(
      "Makes the sources of an issue and builds them into an issue folder.\n"
      "\n"
      "new DIR: a source folder, made from the sample issue that comes with the\n"
      "program (DIR must be new or empty):\n"
      "  art/file001.png, art/file002.png  the two pictures, indexed PNG in the\n"
      "      default palette (velmira-pic to-png);\n"
      "  articles/mk2.txt ... articles/now.txt  the nine articles as UTF-8 text\n"
      "      (velmira-article to-txt);\n"
      "  issue.ini  the sample issue's name, farewell, article titles and menu\n"
      "      names, to edit;\n"
      "  maps/  the maps of both pictures, their blank templates and\n"
      "      picture-map.md (velmira-pic map).\n"
      "\n"
      "build SRC [OUT]: builds the sources of SRC into the issue folder OUT\n"
      "(default SRC/issue): the pictures and articles into file001.dat,\n"
      "file002.dat and the nine .vel files, converting only what changed since the\n"
      "last build (by content); issue.ini copied; index.json, the issue's file\n"
      "names for the web page. Then checks the folder as velmira-check does and\n"
      "prints one summary: the files made, the warnings by file. The build is made\n"
      "in a new folder beside OUT that then takes OUT's place, so a failed build\n"
      "leaves an earlier OUT as it was. OUT must be new, empty or an earlier build.\n"
      "The articles are read as velmira-article to-vel reads them; with text = flow\n"
      "in issue.ini, as to-vel --flow (paragraphs joined and filled). The pictures\n"
      "are checked as velmira-pic to-pic checks them (transparent pixels, pixels\n"
      "outside every rectangle, drawings that run from one rectangle into another).\n"
      "\n"
      "edition ISSUE_DIR OUT [--web URL]: the issue as a static web site in OUT\n"
      "(new, empty or an earlier edition), which works from the disk and from any\n"
      "web server: index.html (the main menu's picture with its entries as links,\n"
      "the title wave, a list of everything), a page per section menu and per\n"
      "article (each page's picture and its text), contact.png (every screen) and\n"
      "edition.json (the structure). The pictures are velmira's own, run headless.\n"
      "A source folder is built first (as build SRC does). --web URL adds a link to\n"
      "the issue's live web page to every page.\n"
      "\n"
      "shelf SHELF_DIR OUT [-j N] [--prebuilt] [--page DIR]: many issues as one\n"
      "static site in OUT (new, empty or an earlier shelf). SHELF_DIR holds issue\n"
      "folders (built or sources, each with its issue.ini) and an optional\n"
      "shelf.ini (name, description, base = the site's http(s) address, language =\n"
      "pl or en for the shelf's own words). OUT holds index.html (the issues newest\n"
      "first by the date = of each issue.ini, else by name, each with its main\n"
      "menu, date and articles; an issue that cannot be built is listed with its\n"
      "problems), search.html (a search of every issue's text in the browser: case\n"
      "and Polish diacritics folded, word forms taken to their stems through\n"
      "hunspell-pl as the shelf is built), issues/NAME/ (each issue's edition,\n"
      "made by velmira-issue edition in a process of its own, -j N at once, default\n"
      "the cores; and its files for the reader), reader/ (one copy of the web page,\n"
      "from --page DIR or the one installed), search/ (the index in parts),\n"
      "shelf.json, robots.txt and, with base =, sitemap.xml, feed.xml (Atom),\n"
      "canonical links and Open Graph. A rebuild makes again only the issues that\n"
      "changed and writes only the files that differ; the same shelf gives the same\n"
      "bytes on every run. --prebuilt: each issue folder holds its edition in\n"
      "edition/, made elsewhere (velmira-issue edition NAME NAME/edition).\n"
      "\n"
      "preview SRC [--poll] [-- VELMIRA_OPTIONS]: builds SRC into a folder of its\n"
      "own ($TMPDIR, removed at the end) and opens velmira's window on it (with\n"
      "--follow), then watches SRC: each save rebuilds what changed and the\n"
      "window starts again at the screen and page it was on, the keys pressed so\n"
      "far replayed at full speed; a build that fails keeps the last good issue\n"
      "on screen with its problems over the picture (and on stderr) until a save\n"
      "that builds. --poll looks every 250 ms instead of asking inotify. Closing\n"
      "the window ends the preview with velmira's status.\n"
      "\n"
      "Exit status: 0 built (warnings allowed), 1 errors (each named with its file\n"
      "and line on stderr; nothing is replaced), 64 bad usage.");
}

std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> AsBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// ---- The sample issue

fs::path ProgramFolder(const char* argv0) {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) program = fs::absolute(argv0 ? argv0 : "", error);
  return program.parent_path();
}

// The sample issue: built beside the tools in a build tree, or installed.
bool FindSampleIssue(const fs::path& programFolder, fs::path& folder) {
  for (const fs::path& candidate : {programFolder / ".." / ".." / "issue",
                                    programFolder / ".." / "share" / "velmira" / "issue"}) {
    std::error_code error;
    if (fs::is_regular_file(candidate / kIssueFileNames[0], error)) {
      folder = candidate.lexically_normal();
      return true;
    }
  }
  return false;
}

// ---- The sources and what they make

struct Product {
  const char* name;    // in the issue folder
  std::string source;  // in the source folder
};

std::vector<Product> Products() {
  std::vector<Product> products;
  for (const char* name : kIssueFileNames) {
    const std::string stem = fs::path(name).stem().string();
    const bool picture = fs::path(name).extension() == ".dat";
    products.push_back({name, picture ? "art/" + stem + ".png" : "articles/" + stem + ".txt"});
  }
  return products;
}

bool IsEmptyOrMissing(const fs::path& folder, std::string& error) {
  std::error_code failure;
  const fs::file_status status = fs::status(folder, failure);
  if (!fs::exists(status)) return true;
  if (!fs::is_directory(status)) {
    error = Format(Tr("%s: is a file, not a folder"), folder.c_str());
    return false;
  }
  if (!fs::is_empty(folder, failure)) {
    error = Format(Tr("%s: already holds files; give a new or empty folder"), folder.c_str());
    return false;
  }
  return true;
}

// ---- new

int MakeSources(const std::string& dir, const char* argv0) {
  std::string error;
  if (!IsEmptyOrMissing(dir, error)) {
    std::cerr << "velmira-issue: " << error << "\n";
    return kToolBadInput;
  }
  fs::path sample;
  if (!FindSampleIssue(ProgramFolder(argv0), sample)) {
    std::cerr << "velmira-issue: "
              << Tr("no sample issue found next to the program (the build tree's issue/ or "
                    "share/velmira/issue)")
              << "\n";
    return kToolBadInput;
  }
  std::error_code failure;
  for (const char* sub : {"art", "articles"}) fs::create_directories(fs::path(dir) / sub, failure);
  if (failure) {
    std::cerr << "velmira-issue: "
              << Format(Tr("%s: cannot make the folder (%s)"), dir.c_str(),
                        failure.message().c_str())
              << "\n";
    return kToolBadInput;
  }
  const std::array<uint8_t, 768> palette = DefaultPaletteRgb();
  std::vector<std::vector<uint8_t>> pages;
  bool good = true;
  for (const Product& product : Products()) {
    std::vector<uint8_t> file;
    const std::string from = (sample / product.name).string();
    const std::string to = (fs::path(dir) / product.source).string();
    if (!ReadWholeFile(from, file, error)) {
      std::cerr << error << "\n";
      good = false;
      continue;
    }
    if (product.source.starts_with("art/")) {
      const std::string_view start(reinterpret_cast<const char*>(file.data()),
                                   std::min<size_t>(file.size(), kPictureSignatureLength));
      for (const std::string& problem : PictureProblems(file.size(), start)) {
        std::cerr << from << ": " << problem << "\n";
        good = false;
      }
      if (!good) continue;
      pages.push_back(PictureFileToPage(file));
      good =
          WritePngWhole(to, kPageWidth, kPageHeight, pages.back().data(), palette.data(), error) &&
          good;
    } else {
      std::vector<std::string> warnings;
      const std::string text = ArticleToText(file, warnings);
      for (const std::string& warning : warnings) {
        std::cerr << Format(Tr("%s: warning: %s"), from.c_str(), warning.c_str()) << "\n";
      }
      good = WriteWholeFile(to, AsBytes(text), error) && good;
    }
    if (!good && !error.empty()) std::cerr << error << "\n";
    if (!good) break;
  }
  good = good &&
         WriteWholeFile((fs::path(dir) / kIssueIniName).string(),
                        AsBytes(IssueIniText(SampleIssueSettings())), error) &&
         WriteSheetMaps((fs::path(dir) / "maps").string(), pages, error);
  if (!good) {
    if (!error.empty()) std::cerr << error << "\n";
    return kToolBadInput;
  }
  std::cout << Format(Tr("%s: the sample issue's sources: art/ (2 pictures), articles/ (9 texts), "
                         "%s, maps/; build them with: velmira-issue build %s"),
                      dir.c_str(), kIssueIniName, dir.c_str())
            << "\n";
  return kToolOk;
}

// ---- build

// A source's content as one number, with the tool's version, so that a new
// version converts again. FNV-1a, 64 bits.
std::string ContentKey(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  const auto add = [&hash](uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001B3ull;
  };
  for (const char c : std::string_view(VELMIRA_VERSION)) add(static_cast<uint8_t>(c));
  add(0);
  for (const uint8_t byte : bytes) add(byte);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The language the warnings are written in, as its code.
std::string MessagesLanguage() {
  // TRANSLATORS: the code of this translation's language (pl for Polish); an
  // earlier build's warnings are shown again only in the language they were
  // written in.
  return Tr("en");
}

// What an earlier build made: by file name, the content keys of its source
// and of the file made (a file changed since by hand is made again), and
// the warnings of making it.
struct EarlierProduct {
  std::string sourceKey;
  std::string madeKey;
  std::vector<std::string> warnings;
};
using BuildRecord = std::map<std::string, EarlierProduct>;

// Lines "made NAME SOURCE_KEY MADE_KEY" and "warning NAME TEXT".
BuildRecord ParseBuildRecord(const std::string& text) {
  BuildRecord record;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind, name;
    words >> kind >> name;
    if (kind == "made") {
      words >> record[name].sourceKey >> record[name].madeKey;
    } else if (kind == "warning" && record.contains(name)) {
      std::string warning;
      std::getline(words >> std::ws, warning);
      record[name].warnings.push_back(warning);
    }
  }
  return record;
}

class IssueBuild {
 public:
  IssueBuild(fs::path source, fs::path out) : source_(std::move(source)), out_(std::move(out)) {}

  // What stopped the build, each naming its file, once Run failed.
  const std::vector<std::string>& Errors() const { return errors_; }

  int Run() {
    if (!Prepare()) return Failed();
    // issue.ini first: it says how the articles' text is read.
    CopyIssueIni();
    for (const Product& product : Products()) Make(product);
    LeftOutSources();
    if (errors_.empty()) WriteIndexAndRecord();
    if (errors_.empty()) Check();
    if (!errors_.empty() || !Swap()) return Failed();
    Summary();
    return kToolOk;
  }

 private:
  // Whether OUT may be replaced, the earlier build's record, and the new folder.
  bool Prepare() {
    std::error_code failure;
    if (!fs::is_directory(source_, failure)) {
      Error(source_.string(),
            fs::exists(source_, failure) ? Tr("is a file, not a folder") : Tr("no such folder"));
      return false;
    }
    const fs::file_status status = fs::status(out_, failure);
    if (fs::exists(status)) {
      if (!fs::is_directory(status)) {
        Error(out_.string(), Tr("is a file, not a folder"));
        return false;
      }
      std::vector<uint8_t> text;
      std::string error;
      if (ReadWholeFile((out_ / kBuildRecordName).string(), text, error)) {
        earlier_ = ParseBuildRecord(AsText(text));
      } else if (!fs::is_empty(out_, failure)) {
        Error(out_.string(),
              Tr("holds files that velmira-issue build did not make; give a new or empty folder, "
                 "or the folder of an earlier build"));
        return false;
      }
    }
    const fs::path parent = out_.has_parent_path() ? out_.parent_path() : fs::path(".");
    std::string pattern = (parent / ("." + out_.filename().string() + ".new-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      Error(parent.string(), Format(Tr("cannot make a folder there (%s)"), std::strerror(errno)));
      return false;
    }
    building_ = pattern;
    // A folder made for the build is private; the issue is not.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(building_.c_str(), 0777 & ~mask);
    return true;
  }

  void Make(const Product& product) {
    const std::string sourcePath = SourcePath(product.source);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(sourcePath, bytes, error)) {
      errors_.push_back(error);  // it names the file
      ++errorsBy_[product.source];
      return;
    }
    // Text read another way makes another article; warnings kept in another
    // language are made again in this one.
    const std::string key = ContentKey(bytes) +
                            (flowText_ && !product.source.starts_with("art/") ? "-flow" : "") +
                            "-" + MessagesLanguage();
    std::vector<uint8_t> made;
    std::vector<std::string> warnings;
    const auto earlier = earlier_.find(product.name);
    if (earlier != earlier_.end() && earlier->second.sourceKey == key &&
        ReadWholeFile((out_ / product.name).string(), made, error) &&
        ContentKey(made) == earlier->second.madeKey) {
      warnings = earlier->second.warnings;
      ++unchanged_;
    } else if (Convert(product, sourcePath, bytes, made, warnings)) {
      ++converted_;
    } else {
      return;
    }
    for (const std::string& warning : warnings) Warning(product.source, warning);
    record_ += "made " + std::string(product.name) + " " + key + " " + ContentKey(made) + "\n";
    for (const std::string& warning : warnings) {
      record_ += "warning " + std::string(product.name) + " " + warning + "\n";
    }
    Write(product.name, made);
    index_.push_back(product.name);
  }

  bool Convert(const Product& product, const std::string& sourcePath,
               const std::vector<uint8_t>& bytes, std::vector<uint8_t>& made,
               std::vector<std::string>& warnings) {
    std::vector<std::string> errors;
    if (product.source.starts_with("art/")) {
      PngImage image;
      std::string error;
      std::vector<uint8_t> pixels;
      int changed = 0;
      if (!ReadPng(sourcePath, image, error)) {
        errors_.push_back(error);  // it names the file
        ++errorsBy_[product.source];
        return false;
      }
      if (!PngToPage(image, pixels, changed, error)) {
        errors.push_back(error);
      } else {
        made = PageToPictureFile(pixels);
        if (changed) {
          warnings.push_back(Format(TrPlural("%d pixel not in the default palette given the "
                                             "nearest colour",
                                             "%d pixels not in the default palette given the "
                                             "nearest colour",
                                             static_cast<unsigned long>(changed)),
                                    changed));
        }
        for (std::string& warning :
             SheetPictureWarnings(SheetOfFileName(product.name), image, pixels)) {
          warnings.push_back(std::move(warning));
        }
      }
    } else {
      ArticleTextOptions options;
      options.mode = flowText_ ? ArticleTextMode::Flow : ArticleTextMode::Lines;
      options.transliterate = AsciiTransliterationOf;
      TextToArticle(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    made, errors, warnings, options);
    }
    for (const std::string& error : errors) SourceError(product.source, error);
    return errors.empty();
  }

  void CopyIssueIni() {
    std::error_code failure;
    const fs::path path = SourcePath(kIssueIniName);
    if (!fs::exists(path, failure)) return;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path.string(), bytes, error)) {
      errors_.push_back(error);
      ++errorsBy_[kIssueIniName];
      return;
    }
    std::vector<IssueIniProblem> problems;
    flowText_ = ParseIssueIni(AsText(bytes), problems).text == "flow";
    for (const IssueIniProblem& problem : problems) {
      const std::string message = IssueIniMessage(path.string(), problem);
      if (problem.warning) {
        warnings_.push_back(message);
        ++warningsBy_[kIssueIniName];
      } else {
        errors_.push_back(message);
        ++errorsBy_[kIssueIniName];
      }
    }
    Write(kIssueIniName, bytes);
    index_.push_back(kIssueIniName);
    iniCopied_ = true;
  }

  // Text files in articles/ that are none of the nine: a misspelt name.
  void LeftOutSources() {
    std::error_code failure;
    std::vector<std::string> names;
    for (fs::directory_iterator it(source_ / "articles", failure), end; !failure && it != end;
         it.increment(failure)) {
      names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string stem = fs::path(name).stem().string();
      const bool known = std::find(std::begin(IssueArticleNames), std::end(IssueArticleNames),
                                   stem) != std::end(IssueArticleNames);
      if (fs::path(name).extension() == ".txt" && !(known && stem + ".txt" == name)) {
        Warning("articles/" + name,
                Tr("is none of the nine articles (mk2 fif tim mnt lis zab dow odr now); left out"));
      }
    }
  }

  void WriteIndexAndRecord() {
    std::string index = "{\n  \"files\": [\n";
    for (size_t i = 0; i < index_.size(); ++i) {
      index += "    \"" + index_[i] + "\"" + (i + 1 < index_.size() ? ",\n" : "\n");
    }
    index += "  ]\n}\n";
    Write(kIndexName, AsBytes(index));
    Write(kBuildRecordName, AsBytes(record_));
  }

  // The check velmira-check makes, its messages naming OUT.
  void Check() {
    const std::string building = building_.string();
    for (std::string problem : CheckIssue(building).problems) {
      if (problem.starts_with(building)) problem = out_.string() + problem.substr(building.size());
      errors_.push_back(problem);
      ++errorsBy_[out_.filename().string()];
    }
    for (std::string warning : EmptyArticleWarnings(building)) {
      if (warning.starts_with(building)) warning = out_.string() + warning.substr(building.size());
      warnings_.push_back(warning);
      ++warningsBy_[out_.filename().string()];
    }
  }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string error;
    if (!WriteWholeFile((building_ / name).string(), bytes, error)) {
      errors_.push_back(error);
      ++errorsBy_[name];
    }
  }

  // The new folder takes OUT's place in one step where the system can
  // exchange two names; the earlier build goes.
  bool Swap() {
    std::error_code failure;
    if (!fs::exists(out_, failure)) {
      if (std::rename(building_.c_str(), out_.c_str()) == 0) return Done();
    } else if (renameat2(AT_FDCWD, building_.c_str(), AT_FDCWD, out_.c_str(), RENAME_EXCHANGE) ==
               0) {
      fs::remove_all(building_, failure);
      return Done();
    } else if (errno == EINVAL || errno == ENOSYS) {
      const fs::path old = building_.string() + "-old";
      if (std::rename(out_.c_str(), old.c_str()) == 0) {
        if (std::rename(building_.c_str(), out_.c_str()) == 0) {
          fs::remove_all(old, failure);
          return Done();
        }
        std::rename(old.c_str(), out_.c_str());
      }
    }
    Error(out_.string(),
          Format(Tr("cannot put the new build in place (%s)"), std::strerror(errno)));
    return false;
  }

  bool Done() {
    building_.clear();
    return true;
  }

  int Failed() {
    std::error_code failure;
    if (!building_.empty()) fs::remove_all(building_, failure);
    for (const std::string& warning : warnings_) std::cerr << warning << "\n";
    for (const std::string& error : errors_) std::cerr << error << "\n";
    std::cerr << "velmira-issue: "
              << Format(
                     TrPlural("%s not built: %zu error%s; %s is left as it was",
                              "%s not built: %zu errors%s; %s is left as it was", errors_.size()),
                     source_.c_str(), errors_.size(), By(errorsBy_).c_str(), out_.c_str())
              << "\n";
    return kToolBadInput;
  }

  void Summary() const {
    for (const std::string& warning : warnings_) std::cerr << warning << "\n";
    // "OUT: ok" stays the same in every language, as velmira-check's does.
    const size_t made = converted_ + unchanged_;
    std::cout << out_.string() << ": ok, "
              << Format(TrPlural("%zu file made (%zu converted, %zu unchanged)",
                                 "%zu files made (%zu converted, %zu unchanged)", made),
                        made, converted_, unchanged_)
              << (iniCopied_ ? Tr(", issue.ini copied") : "") << ", index.json; "
              << Format(TrPlural("%zu warning%s", "%zu warnings%s", warnings_.size()),
                        warnings_.size(), By(warningsBy_).c_str())
              << "\n";
  }

  // " (articles/mk2.txt 2, issue.ini 1)", or nothing.
  static std::string By(const std::map<std::string, size_t>& counts) {
    std::string list;
    for (const auto& [file, count] : counts) {
      list += (list.empty() ? " (" : ", ") + file + " " + std::to_string(count);
    }
    return list.empty() ? list : list + ")";
  }

  // A file of the source folder as the reader names it: without "./" when
  // the build runs inside the folder.
  std::string SourcePath(const std::string& file) const {
    return source_ == "." ? file : (source_ / file).string();
  }

  // A problem of a file or folder named by its path.
  void Error(const std::string& path, const std::string& message) {
    errors_.push_back(path + ": " + message);
    ++errorsBy_[path];
  }

  // A problem of a source file, named relative to SRC.
  void SourceError(const std::string& file, const std::string& message) {
    errors_.push_back(SourcePath(file) + ": " + message);
    ++errorsBy_[file];
  }

  void Warning(const std::string& file, const std::string& message) {
    warnings_.push_back(Format(Tr("%s: warning: %s"), SourcePath(file).c_str(), message.c_str()));
    ++warningsBy_[file];
  }

  fs::path source_;
  fs::path out_;
  fs::path building_;
  BuildRecord earlier_;
  std::string record_;
  std::vector<std::string> index_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
  std::map<std::string, size_t> errorsBy_;
  std::map<std::string, size_t> warningsBy_;
  size_t converted_ = 0;
  size_t unchanged_ = 0;
  bool iniCopied_ = false;
  bool flowText_ = false;  // issue.ini's text = flow
};

// The folder as given, without a last '/', so that its name and parent are known.
fs::path FolderPath(const std::string& given) {
  fs::path path = fs::path(given).lexically_normal();
  if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
  if (path.empty()) path = ".";
  return path;
}

// ---- preview

int Preview(PreviewRequest request, const char* argv0) {
  request.source = FolderPath(request.source.string());
  // velmira beside the tool, else the one on PATH.
  if (!FindVelmira(ProgramFolder(argv0), request.velmira)) request.velmira = "velmira";
  return RunPreview(request, [&request](const fs::path& out, std::vector<std::string>& errors) {
    IssueBuild build(request.source, out);
    const bool built = build.Run() == kToolOk;
    errors = build.Errors();
    return built;
  });
}

// ---- edition

int Edition(const std::string& issue, const std::string& site, const std::string& web,
            const char* argv0) {
  EditionRequest request{FolderPath(issue), FolderPath(site), {}, web};
  std::string error;
  if (!web.empty() && !CheckWebUrl(web, error)) {
    std::cerr << "velmira-issue: " << error << "\n";
    return kIssueBadUsage;
  }
  if (!FindVelmira(ProgramFolder(argv0), request.velmira)) {
    std::cerr << "velmira-issue: "
              << Tr("no velmira found next to the program (in its folder, or the build tree's "
                    "app/); the edition's pictures are velmira's own")
              << "\n";
    return kToolBadInput;
  }
  std::error_code failure;
  if (!fs::is_directory(request.issue, failure)) {
    std::cerr << "velmira-issue: " << request.issue.string() << ": "
              << (fs::exists(request.issue, failure) ? Tr("is a file, not a folder")
                                                     : Tr("no such folder"))
              << "\n";
    return kToolBadInput;
  }
  // A source folder (pictures as PNG, articles as text) is built first.
  if (!fs::exists(request.issue / kIssueFileNames[0], failure) &&
      fs::is_directory(request.issue / "articles", failure)) {
    const fs::path built = request.issue == "." ? fs::path("issue") : request.issue / "issue";
    const int built_status = IssueBuild(request.issue, built).Run();
    if (built_status != kToolOk) return built_status;
    request.issue = built;
  }
  const std::vector<std::string> problems = CheckIssue(request.issue.string()).problems;
  if (!problems.empty()) {
    for (const std::string& problem : problems) std::cerr << problem << "\n";
    std::cerr << "velmira-issue: "
              << Format(Tr("%s is not an issue velmira can show whole; no edition made"),
                        request.issue.c_str())
              << "\n";
    return kToolBadInput;
  }
  return MakeEdition(request);
}

// ---- shelf

int Shelf(ShelfRequest request, const std::string& shelf, const std::string& out,
          const std::string& page, const char* argv0) {
  request.shelf = FolderPath(shelf);
  request.out = FolderPath(out);
  const fs::path programFolder = ProgramFolder(argv0);
  request.tool = programFolder / "velmira-issue";
  std::error_code failure;
  if (!fs::is_directory(request.shelf, failure)) {
    std::cerr << "velmira-issue: " << request.shelf.string() << ": "
              << (fs::exists(request.shelf, failure) ? Tr("is a file, not a folder")
                                                     : Tr("no such folder"))
              << "\n";
    return kToolBadInput;
  }
  if (!page.empty()) {
    request.page = FolderPath(page);
    if (!fs::is_regular_file(request.page / "index.html", failure) ||
        !fs::is_regular_file(request.page / "velmira.wasm", failure)) {
      std::cerr << "velmira-issue: --page: "
                << Format(Tr("%s is not the web page's folder (no index.html and velmira.wasm)"),
                          request.page.c_str())
                << "\n";
      return kIssueBadUsage;
    }
  } else {
    request.page = FindWebPage(programFolder);
    if (request.page.empty()) {
      std::cerr << "velmira-issue: "
                << Tr("no web page found (give --page DIR); the shelf has no reader") << "\n";
    }
  }
  return MakeShelf(request);
}

}  // namespace

int main(int argc, char** argv) {
  velmira::host::StartTranslations();
  CLI::App app(Description(), "velmira-issue");
  app.require_subcommand(1, 1);
  std::string dir;
  std::string source;
  std::string out;
  CLI::App* make = app.add_subcommand("new", Tr("a source folder from the sample issue"));
  make->add_option("DIR", dir, Tr("the source folder to make (new or empty)"))->required();
  CLI::App* build =
      app.add_subcommand("build", Tr("the sources built into a checked issue folder"));
  build->add_option("SRC", source, Tr("the source folder"))->required();
  build->add_option("OUT", out, Tr("the issue folder to make or replace (default SRC/issue)"));
  std::string issue;
  std::string site;
  std::string web;
  CLI::App* edition = app.add_subcommand("edition", Tr("the issue as a static web site"));
  edition->add_option("ISSUE_DIR", issue, Tr("an issue folder, or a source folder to build first"))
      ->required();
  edition->add_option("OUT", site, Tr("the folder of the site (new, empty or an earlier edition)"))
      ->required();
  edition->add_option("--web", web, Tr("the address of the issue's live web page"))
      ->type_name("URL");
  PreviewRequest preview;
  std::string previewSource;
  CLI::App* previewing = app.add_subcommand(
      "preview", Tr("the reader's window following the sources as they are saved"));
  previewing->add_option("SRC", previewSource, Tr("the source folder"))->required();
  previewing->add_flag("--poll", preview.poll,
                       Tr("look for changes every 250 ms instead of asking the system (inotify)"));
  previewing->add_option("VELMIRA_OPTIONS", preview.velmiraOptions,
                         Tr("after --: options for velmira's window, such as --scale 2"));
  ShelfRequest shelf;
  std::string shelfDir;
  std::string shelfOut;
  std::string webPage;
  shelf.jobs = std::max(1u, std::thread::hardware_concurrency());
  CLI::App* shelving =
      app.add_subcommand("shelf", Tr("many issues as one static site, with search"));
  shelving->add_option("SHELF_DIR", shelfDir, Tr("the folder of the issue folders (and shelf.ini)"))
      ->required();
  shelving
      ->add_option("OUT", shelfOut, Tr("the folder of the site (new, empty or an earlier shelf)"))
      ->required();
  shelving->add_option("-j,--jobs", shelf.jobs, Tr("editions made at once (default: the cores)"))
      ->check(CLI::Range(1, 1024));
  shelving->add_flag("--prebuilt", shelf.prebuilt,
                     Tr("each issue folder holds its edition in edition/, made elsewhere"));
  shelving
      ->add_option("--page", webPage,
                   Tr("the web page's folder, for the reader (default: the one installed)"))
      ->type_name("DIR");
  int status = kToolOk;
  if (!ParseToolArguments(app, argc, argv, status)) {
    return status == kToolBadUsage ? kIssueBadUsage : status;
  }
  if (make->parsed()) return MakeSources(dir, argc > 0 ? argv[0] : nullptr);
  if (previewing->parsed()) {
    preview.source = previewSource;
    return Preview(preview, argc > 0 ? argv[0] : nullptr);
  }
  if (edition->parsed()) return Edition(issue, site, web, argc > 0 ? argv[0] : nullptr);
  if (shelving->parsed()) {
    return Shelf(shelf, shelfDir, shelfOut, webPage, argc > 0 ? argv[0] : nullptr);
  }
  const fs::path sourceFolder = FolderPath(source);
  // Built from inside SRC, the folder is named as plainly as the reader would.
  const fs::path outFolder = !out.empty()          ? FolderPath(out)
                             : sourceFolder == "." ? fs::path("issue")
                                                   : sourceFolder / "issue";
  return IssueBuild(sourceFolder, outFolder).Run();
}
