// Whether a folder holds a complete, well-formed issue: the check that
// velmira-check reports and that velmira runs before it starts the magazine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmira::formats {

// The entries of folder by their names in ASCII lower case, each with every
// entry that bears it under any case, in the folder's order: how an issue's
// files are found, as a DOS disk finds them (two entries under one name are a
// fault of the issue). failure: the folder could not be listed to its end.
using EntriesByName = std::map<std::string, std::vector<std::string>>;
EntriesByName IssueFolderEntries(const std::string& folder, std::error_code& failure);

// The path of folder's file called name (in lower case) under any case: the
// first entry of that name, or folder/name when there is none.
std::filesystem::path IssueFilePath(const std::string& folder, const std::string& name);

// The eleven names in words: "file001.dat, file002.dat and the articles
// mk2.vel ... now.vel".
std::string IssueFileList();

struct IssueCheck {
  int filesFound = 0;  // of the eleven, under any case
  // Of the two picture files, those present once and well-formed: an issue
  // with fewer cannot show its menu.
  int soundPictures = 0;
  // One message per problem, each naming its file ("DIR/now.vel: missing");
  // empty when the issue is complete and well-formed.
  std::vector<std::string> problems;
  // What a reader of the damaged issue will see because of them, one
  // sentence each (the menus almost black, a missing article's runtime
  // error); empty when nothing shows.
  std::vector<std::string> outlook;
};

// Checks folder. Names are matched without regard to case, as on a DOS disk.
IssueCheck CheckIssue(const std::string& folder);

// How many of folder's two picture files CheckIssue would count sound, and
// nothing else of the check: what a start waits for before it runs.
int SoundPictures(const std::string& folder);

// The problems of a file as a picture file, from its size and first bytes;
// empty when it is well-formed. Each text is without the file's name.
std::vector<std::string> PictureProblems(uint64_t size, std::string_view start);

// The problems of an article file's bytes: bytes after the last whole record,
// length bytes above 50, more lines than the viewer numbers.
std::vector<std::string> ArticleProblems(const std::vector<uint8_t>& file);
// The same of a file of size bytes from its first ones (start).
std::vector<std::string> ArticleProblems(const std::vector<uint8_t>& start, uint64_t size);

// A warning for each of folder's articles that is well-formed but shows
// nothing (no lines, or only blank ones), for the authoring tools.
std::vector<std::string> EmptyArticleWarnings(const std::string& folder);

// Why path cannot even be looked at ("File name too long", "Permission
// denied"); "" when it can, or when it does not exist.
std::string UnreachablePath(const std::string& path);

// The source that velmira-issue build makes an issue's file of:
// art/file001.png for file001.dat, articles/mk2.txt for mk2.vel.
std::string IssueSourceName(const std::string& fileName);

// Whether folder holds an issue's sources rather than the issue: an
// issue.ini, or one of the sources velmira-issue build reads.
bool LooksLikeIssueSources(const std::string& folder);

// The one line that says a folder holds none of the issue's files, and for
// a folder of sources, the command that builds them.
std::string NotAnIssueMessage(const std::string& folder);

}  // namespace velmira::formats
