#include "tools/issue/sample_sources.h"

#include <algorithm>
#include <array>
#include <iostream>

#include "formats/article.h"
#include "formats/issue_check.h"
#include "formats/issue_ini.h"
#include "formats/picture.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/file_formats.h"
#include "tools/issue/issue_build.h"
#include "tools/lib/sheet_map.h"
#include "tools/lib/tool_files.h"
#include "tools/lib/tool_status.h"

namespace velmira::tools {

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::host;
using namespace velmira::formats;

namespace fs = std::filesystem;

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

namespace {

std::vector<uint8_t> AsBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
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

}  // namespace

int MakeSources(const std::string& dir, const fs::path& programFolder) {
  std::string error;
  if (!IsEmptyOrMissing(dir, error)) {
    std::cerr << "velmira-issue: " << error << "\n";
    return kToolBadInput;
  }
  fs::path sample;
  if (!FindSampleIssue(programFolder, sample)) {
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
  for (const IssueProduct& product : IssueProducts()) {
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
                        AsBytes(IssueIniText(SampleIssueWords())), error) &&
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

}  // namespace velmira::tools
