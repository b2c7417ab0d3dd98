// Long randomised runs: a seeded random reader over the sample issue and over
// an issue of edge cases. The test command runs a short version; the
// environment variable VELMIRA_RANDOM_KEYS sets how many keystrokes each run
// puts in (scripts/long_run.sh), VELMIRA_RANDOM_SEED the seed.
#include "tests/reliability/random_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tests/reliability/reliability_support.h"

using namespace velmira::platform;
using namespace velmira::screen;

namespace {

uint64_t FromEnvironment(const char* name, uint64_t otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : otherwise;
}

void RunAndReport(const std::string& what, const std::string& folder, uint64_t shortKeys,
                  uint64_t seedOffset) {
  const uint64_t keys = FromEnvironment("VELMIRA_RANDOM_KEYS", shortKeys);
  const uint64_t seed = FromEnvironment("VELMIRA_RANDOM_SEED", 1995) + seedOffset;
  const RandomReaderFigures figures = RunRandomReader(folder, keys, seed);
  std::cout << what << ": seed " << seed << ", " << figures.keystrokes << " keystrokes, "
            << figures.invariantChecks << " invariant checks passed, " << figures.programRuns
            << " program runs, " << figures.menusOpened << " menus and " << figures.pageTurns
            << " page turns; articles opened:";
  for (int i = 0; i < 9; ++i)
    std::cout << " " << kArticleNames[i] << " " << figures.articlesOpened[i];
  std::cout << std::endl;
  ASSERT_TRUE(figures.problems.empty()) << figures.problems.front();
  EXPECT_GE(figures.keystrokes, keys);
  for (int i = 0; i < 9; ++i) EXPECT_GT(figures.articlesOpened[i], 0u) << kArticleNames[i];
  EXPECT_GT(figures.programRuns, 1u) << "the exit entry was never taken";
}

TEST(RandomReader, SampleIssue) {
  const std::string folder = SampleIssueFolder();
  ASSERT_TRUE(std::filesystem::exists(folder + "/file001.dat"))
      << "the sample issue is built with the program, into " << folder;
  RunAndReport("sample issue", folder, 20000, 0);
}

TEST(RandomReader, EdgeCaseIssue) {
  FixtureIssue issue;
  std::vector<uint8_t> withLong = NumberedArticle(3);
  const std::vector<uint8_t> longRecord = ArticleRecordBytes(std::string(50, 'W'), 255);
  withLong.insert(withLong.begin() + 51, longRecord.begin(), longRecord.end());
  std::vector<uint8_t> trailing = NumberedArticle(25);
  trailing.insert(trailing.end(), {3, 'A', 'B'});
  issue.Write("mk2.vel", {});                     // empty
  issue.Write("fif.vel", NumberedArticle(20));    // one full page
  issue.Write("tim.vel", NumberedArticle(21));    // a second page of one line
  issue.Write("mnt.vel", NumberedArticle(2000));  // 100 pages
  issue.Write("lis.vel", withLong);               // a length byte of 255
  issue.Write("zab.vel", NumberedArticle(40));
  issue.Write("dow.vel", NumberedArticle(41));
  issue.Write("odr.vel", trailing);  // bytes after the last record
  issue.Write("now.vel", NumberedArticle(1));
  RunAndReport("edge-case issue", issue.Folder(), 20000, 1);
}

// A copy from a DOS disk: upper-case names and files that are read-only.
TEST(RandomReader, ReadOnlyIssueWithUpperCaseNames) {
  FixtureIssue issue;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(issue.Folder())) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const fs::path upper = entry.path().parent_path() / name;
    fs::rename(entry.path(), upper);
    fs::permissions(upper, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  RunAndReport("read-only issue", issue.Folder(), 3000, 2);
}

}  // namespace
