#include "app/issue_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace velmira::app {
namespace {

// The command line's errors name its ISSUE_DIR; a drop's speak only of what
// was dropped. Either way an issue's folder, or one of its files, gives the
// folder to read.
TEST(IssueFolderFor, SpeaksOfWhereThePathCameFrom) {
  TempFolder temp;
  WriteBytes(temp / "odr.vel", {1});
  WriteBytes(temp / "notes.txt", {1});
  const std::string missing = temp / "gone";
  const std::string notes = temp / "notes.txt";
  const struct {
    std::string given;
    PathFrom from;
    std::string folder;  // empty where it is refused
    std::string error;
  } cases[] = {
      {temp.path.string(), PathFrom::Drop, temp.path.string(), ""},
      {temp / "odr.vel", PathFrom::Drop, temp.path.string(), ""},
      {temp / "odr.vel", PathFrom::CommandLine, temp.path.string(), ""},
      {missing, PathFrom::CommandLine, "", "ISSUE_DIR '" + missing + "' does not exist"},
      {missing, PathFrom::Drop, "", "not read: '" + missing + "' does not exist"},
      {notes, PathFrom::CommandLine, "",
       "ISSUE_DIR '" + notes +
           "' is not a folder, nor one of an issue's files (file001.dat, file002.dat, the nine "
           ".vel files)"},
      {notes, PathFrom::Drop, "",
       "not read: '" + notes +
           "' is not an issue; drop an issue's folder or one of its files (file001.dat, "
           "file002.dat, the nine .vel files)"},
  };
  for (const auto& one : cases) {
    std::string folder;
    std::string error;
    const bool read = IssueFolderFor(one.given, folder, error, one.from);
    EXPECT_EQ(read, !one.folder.empty()) << one.given;
    EXPECT_EQ(folder, one.folder) << one.given;
    EXPECT_EQ(error, one.error) << one.given;
  }
}

}  // namespace
}  // namespace velmira::app
