// The menu tables open exactly the nine article files the issue's list names.
#include "shell/menu_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/file_formats.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;

// Collects the file names of article entries from the main and section menu tables and compares
// them with the issue's list. Sets ignore order and repeats, so a missing or unlisted name fails,
// but a repeated one does not.
TEST(MenuTablesTest, ArticlesAreTheNineOfTheIssueList) {
  std::set<std::string> opened;
  for (const MainEntry& entry : MainEntries) {
    if (entry.kind == MainEntryKind::Article) opened.insert(entry.article.fileName);
  }
  for (const SectionMenuTables* menu :
       {&FirstSectionMenuTables, &SecondSectionMenuTables, &ReviewMenuTables}) {
    for (const SectionEntry& entry : menu->entries) {
      if (entry.kind == SectionEntryKind::Article) opened.insert(entry.article.fileName);
    }
  }
  // Skips the list's first two names, which no article entry opens.
  const std::set<std::string> listed(kIssueFileNames + 2, kIssueFileNames + kIssueFileCount);
  EXPECT_EQ(opened, listed);
}
