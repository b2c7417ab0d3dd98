// velmira-issue build: an issue's sources (art/*.png, articles/*.txt,
// issue.ini) built into a checked issue folder, converting only what
// changed since the last build. The build is made in a new folder beside
// the output that then takes its place, so a failed build leaves an earlier
// one as it was; a record kept in the folder says what each file was made
// from, and the warnings of making it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/issue_ini.h"

namespace velmira::tools {

// The build's record in its folder.
inline constexpr const char* kBuildRecordName = ".velmira-issue-build";

// A file of the issue and the source it is made from.
struct IssueProduct {
  const char* name;    // in the issue folder: file001.dat, mk2.vel ...
  std::string source;  // in the source folder: art/file001.png, articles/mk2.txt ...
};

// The eleven, in the order of the issue's files.
std::vector<IssueProduct> IssueProducts();

// A file's content as one number with the tool's version, so that a new
// version converts again: 16 hex digits.
std::string ContentKey(const std::vector<uint8_t>& bytes);

// What an earlier build made, by file name: the content keys of its source
// and of the file made (a file changed since by hand is made again), and
// the warnings of making it.
struct EarlierProduct {
  std::string sourceKey;
  std::string madeKey;
  std::vector<std::string> warnings;
};
using BuildRecord = std::map<std::string, EarlierProduct>;

// The record's lines "made NAME SOURCE_KEY MADE_KEY" and "warning NAME
// TEXT"; lines of other kinds, and warnings of no file made, are skipped.
BuildRecord ParseBuildRecord(const std::string& text);

class IssueBuild {
 public:
  // sampleIssue: the sample issue's folder, to tell when issue.ini renames
  // a menu its unchanged pictures still show; empty: not told.
  IssueBuild(std::filesystem::path source, std::filesystem::path out,
             std::filesystem::path sampleIssue = {});

  // Builds, prints the summary (stdout) or the errors (stderr); the tool's
  // exit status.
  int Run();

  // What stopped the build, each naming its file, once Run failed.
  const std::vector<std::string>& Errors() const { return errors_; }
  const std::vector<std::string>& Warnings() const { return warnings_; }
  // The files converted and those kept from the earlier build.
  size_t Converted() const { return converted_; }
  size_t Unchanged() const { return unchanged_; }

 private:
  bool Prepare();
  void CopyIssueIni();
  void Make(const IssueProduct& product);
  size_t ArticleOf(const IssueProduct& product) const;
  std::string ReadingKey(const IssueProduct& product) const;
  void MenuWordsOfThePictures();
  bool Convert(const IssueProduct& product, const std::string& sourcePath,
               const std::vector<uint8_t>& bytes, std::vector<uint8_t>& made,
               std::vector<std::string>& warnings);
  void LeftOutSources();
  void WriteIndexAndRecord();
  void Check();
  void Write(const std::string& name, const std::vector<uint8_t>& bytes);
  bool Swap();
  int Failed();
  void Summary() const;
  std::string SourcePath(const std::string& file) const;
  void Error(const std::string& path, const std::string& message);
  void SourceError(const std::string& file, const std::string& message);
  void Warning(const std::string& file, const std::string& message);

  std::filesystem::path source_;
  std::filesystem::path out_;
  std::filesystem::path target_;  // out_ with its links followed
  std::filesystem::path building_;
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
  std::filesystem::path sampleIssue_;
  formats::IssueWords words_ = formats::SampleIssueWords();  // how articles are read
};

// The folder as given, without a last '/', so that its name and parent are
// known; "." for none.
std::filesystem::path FolderPath(const std::string& given);

}  // namespace velmira::tools
