#include "tools/issue/issue_build.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>
#include <sstream>

#include "formats/article.h"
#include "formats/issue_check.h"
#include "formats/issue_ini.h"
#include "formats/picture.h"
#include "formats/transliteration.h"
#include "host/files/replaced_folder.h"
#include "host/png/png_image.h"
#include "host/text/format.h"
#include "host/text/text_encoding.h"
#include "host/text/translation.h"
#include "platform/file_formats.h"
#include "tools/issue/output_folder.h"
#include "tools/lib/sheet_map.h"
#include "tools/lib/tool_files.h"
#include "tools/lib/tool_status.h"

namespace velmira::tools {

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::host;
using namespace velmira::formats;

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexName = "index.json";

std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> AsBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The language the warnings are written in, as its code.
std::string MessagesLanguage() {
  // TRANSLATORS: the code of this translation's language (pl for Polish); an
  // earlier build's warnings are shown again only in the language they were
  // written in.
  return Tr("en");
}

// " (articles/mk2.txt 2, issue.ini 1)", or nothing.
std::string By(const std::map<std::string, size_t>& counts) {
  std::string list;
  for (const auto& [file, count] : counts) {
    list += (list.empty() ? " (" : ", ") + file + " " + std::to_string(count);
  }
  return list.empty() ? list : list + ")";
}

}  // namespace

std::vector<IssueProduct> IssueProducts() {
  std::vector<IssueProduct> products;
  for (const char* name : kIssueFileNames) products.push_back({name, IssueSourceName(name)});
  return products;
}

// FNV-1a, 64 bits.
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

IssueBuild::IssueBuild(fs::path source, fs::path out, fs::path sampleIssue)
    : source_(std::move(source)), out_(std::move(out)), sampleIssue_(std::move(sampleIssue)) {}

int IssueBuild::Run() {
  if (!Prepare()) return Failed();
  // issue.ini first: it says how the articles' text is read.
  CopyIssueIni();
  for (const IssueProduct& product : IssueProducts()) Make(product);
  MenuWordsOfThePictures();
  LeftOutSources();
  if (errors_.empty()) WriteIndexAndRecord();
  if (errors_.empty()) Check();
  if (!errors_.empty() || !Swap()) return Failed();
  Summary();
  return kToolOk;
}

// Whether OUT may be replaced, the earlier build's record, and the new folder.
bool IssueBuild::Prepare() {
  std::error_code failure;
  if (!fs::is_directory(source_, failure)) {
    Error(source_.string(),
          fs::exists(source_, failure) ? Tr("is a file, not a folder") : Tr("no such folder"));
    return false;
  }
  OutputFolder out;
  std::string error;
  if (!CheckOutputFolder(out_, {source_}, Tr("the sources"), out, error)) {
    errors_.push_back(error);
    ++errorsBy_[out_.string()];
    return false;
  }
  target_ = out.target;
  if (out.exists) {
    std::vector<uint8_t> text;
    // An earlier build is known by its record of the files it made.
    if (ReadWholeFile((target_ / kBuildRecordName).string(), text, error) &&
        !(earlier_ = ParseBuildRecord(AsText(text))).empty()) {
      // What a build writes; anything else there is the user's.
      std::set<std::string> made = {kIssueIniName, kIndexName, kBuildRecordName};
      for (const char* name : kIssueFileNames) made.insert(name);
      const std::vector<std::string> others = FilesNotMade(target_, made);
      if (!others.empty()) {
        errors_.push_back(NotMadeError(out, others));
        ++errorsBy_[out_.string()];
        return false;
      }
    } else if (!fs::is_empty(target_, failure)) {
      Error(out_.string(),
            Tr("holds files that velmira-issue build did not make; give a new or empty folder, "
               "or the folder of an earlier build"));
      return false;
    }
  }
  std::string why;
  if (!MakeFolderBeside(target_, building_, why)) {
    const fs::path parent = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    Error(parent.string(), Format(Tr("cannot make a folder there (%s)"), why.c_str()));
    return false;
  }
  return true;
}

// The article a product is made of, or kIssueArticleCount for a picture.
size_t IssueBuild::ArticleOf(const IssueProduct& product) const {
  if (product.source.starts_with("art/")) return kIssueArticleCount;
  return IssueArticleNumber(fs::path(product.name).stem().string());
}

// How a source is read, beside its bytes: an article read another way
// makes another file.
std::string IssueBuild::ReadingKey(const IssueProduct& product) const {
  const size_t article = ArticleOf(product);
  if (article == kIssueArticleCount) return {};
  const std::string& encoding = ArticleEncodingOf(words_, article);
  return "-" + ArticleTextOf(words_, article) + "-" + (encoding.empty() ? "found" : encoding);
}

void IssueBuild::Make(const IssueProduct& product) {
  const std::string sourcePath = SourcePath(product.source);
  std::vector<uint8_t> bytes;
  std::string error;
  // A source is a file the author wrote (or a pipe fed on purpose), never a device.
  if (!ReadWholeFile(sourcePath, bytes, error, FileKinds::FilesAndPipes)) {
    errors_.push_back(error);  // it names the file
    ++errorsBy_[product.source];
    return;
  }
  // Text read another way makes another article; warnings kept in another
  // language are made again in this one.
  const std::string key = ContentKey(bytes) + ReadingKey(product) + "-" + MessagesLanguage();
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
  record_ += Joined({"made ", product.name, " ", key, " ", ContentKey(made), "\n"});
  for (const std::string& warning : warnings) {
    record_ += Joined({"warning ", product.name, " ", warning, "\n"});
  }
  Write(product.name, made);
  index_.push_back(product.name);
}

bool IssueBuild::Convert(const IssueProduct& product, const std::string& sourcePath,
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
    const size_t article = ArticleOf(product);
    ArticleTextOptions options;
    options.mode =
        ArticleTextOf(words_, article) == "flow" ? ArticleTextMode::Flow : ArticleTextMode::Lines;
    options.transliterate = AsciiTransliterationOf;
    std::string note;
    const std::string text =
        TextOfFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                   ArticleEncodingOf(words_, article), note);
    if (!note.empty()) warnings.push_back(note);
    TextToArticle(text, made, errors, warnings, options);
  }
  for (const std::string& error : errors) SourceError(product.source, error);
  return errors.empty();
}

void IssueBuild::CopyIssueIni() {
  std::error_code failure;
  const fs::path path = SourcePath(kIssueIniName);
  if (!fs::exists(path, failure)) return;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(path.string(), bytes, error, FileKinds::FilesAndPipes)) {
    errors_.push_back(error);
    ++errorsBy_[kIssueIniName];
    return;
  }
  std::vector<IssueIniProblem> problems;
  words_ = ParseIssueIni(AsText(bytes), problems);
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
  // The issue folder's issue.ini is UTF-8, whatever its source was saved in.
  TextEncoding encoding = TextEncoding::Utf8;
  Write(kIssueIniName, AsBytes(IssueIniUtf8(AsText(bytes), encoding)));
  index_.push_back(kIssueIniName);
  iniCopied_ = true;
}

// The menus' names are drawn in the picture sheets: a name issue.ini
// changes while both sheets are still the sample's makes the edition's
// links and the window's words disagree with what the pictures show.
void IssueBuild::MenuWordsOfThePictures() {
  if (sampleIssue_.empty()) return;
  const IssueWords sample = SampleIssueWords();
  const struct {
    const char* key;
    const std::string& given;
    const std::string& shown;
  } menus[] = {
      {"first", words_.firstMenu, sample.firstMenu},
      {"second", words_.secondMenu, sample.secondMenu},
      {"review", words_.reviewMenu, sample.reviewMenu},
      {"leave", words_.leaveEntry, sample.leaveEntry},
  };
  for (const char* sheet : {kIssueFileNames[0], kIssueFileNames[1]}) {
    std::vector<uint8_t> built, original;
    std::string error;
    if (!ReadWholeFile((building_ / sheet).string(), built, error) ||
        !ReadWholeFile((sampleIssue_ / sheet).string(), original, error) || built != original) {
      return;
    }
  }
  for (const auto& menu : menus) {
    if (menu.given == menu.shown) continue;
    Warning(kIssueIniName,
            Format(Tr("[menus] %s = %s, but the pictures are the sample's and still show %s "
                      "(art/file001.png, art/file002.png)"),
                   menu.key, menu.given.c_str(), menu.shown.c_str()));
  }
}

// Text files in articles/ that are none of the nine: a misspelt name.
void IssueBuild::LeftOutSources() {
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

void IssueBuild::WriteIndexAndRecord() {
  std::string index = "{\n  \"files\": [\n";
  for (size_t i = 0; i < index_.size(); ++i) {
    index += "    \"" + index_[i] + "\"" + (i + 1 < index_.size() ? ",\n" : "\n");
  }
  index += "  ]\n}\n";
  Write(kIndexName, AsBytes(index));
  Write(kBuildRecordName, AsBytes(record_));
}

// The check velmira-check makes, its messages naming OUT.
void IssueBuild::Check() {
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

void IssueBuild::Write(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (!WriteWholeFile((building_ / name).string(), bytes, error)) {
    errors_.push_back(error);
    ++errorsBy_[name];
  }
}

// The new folder takes OUT's place; the earlier build goes.
bool IssueBuild::Swap() {
  std::string why;
  if (PutFolderInPlace(building_, target_, why)) {
    building_.clear();
    return true;
  }
  Error(out_.string(), Format(Tr("cannot put the new build in place (%s)"), why.c_str()));
  return false;
}

int IssueBuild::Failed() {
  if (!building_.empty()) AbandonFolder(building_);
  for (const std::string& warning : warnings_) std::cerr << warning << "\n";
  for (const std::string& error : errors_) std::cerr << error << "\n";
  std::cerr << "velmira-issue: "
            << Format(TrPlural("%s not built: %zu error%s; %s is left as it was",
                               "%s not built: %zu errors%s; %s is left as it was", errors_.size()),
                      source_.c_str(), errors_.size(), By(errorsBy_).c_str(), out_.c_str())
            << "\n";
  return kToolBadInput;
}

void IssueBuild::Summary() const {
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

// A file of the source folder as the reader names it: without "./" when
// the build runs inside the folder.
std::string IssueBuild::SourcePath(const std::string& file) const {
  return source_ == "." ? file : (source_ / file).string();
}

// A problem of a file or folder named by its path.
void IssueBuild::Error(const std::string& path, const std::string& message) {
  errors_.push_back(path + ": " + message);
  ++errorsBy_[path];
}

// A problem of a source file, named relative to SRC.
void IssueBuild::SourceError(const std::string& file, const std::string& message) {
  errors_.push_back(SourcePath(file) + ": " + message);
  ++errorsBy_[file];
}

void IssueBuild::Warning(const std::string& file, const std::string& message) {
  warnings_.push_back(Format(Tr("%s: warning: %s"), SourcePath(file).c_str(), message.c_str()));
  ++warningsBy_[file];
}

// The folder as given, without a last '/', so that its name and parent are known.
fs::path FolderPath(const std::string& given) {
  fs::path path = fs::path(given).lexically_normal();
  if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
  if (path.empty()) path = ".";
  return path;
}

}  // namespace velmira::tools
