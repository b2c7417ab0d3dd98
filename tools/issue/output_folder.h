// The rules for a folder that velmira-issue build or edition replaces
// whole: it may be new, empty, or an earlier output of the same command,
// known by that command's record in it, holding no file the tool did not
// write; never the current folder, nor a folder that holds the command's
// own input.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace velmira::tools {

struct OutputFolder {
  std::filesystem::path given;   // as the user named it, for messages
  std::filesystem::path target;  // where it is written: links followed
  bool exists = false;
};

// Looks at given: false with an error naming it when it is a file, the
// current folder, a link that cannot be followed, or a folder that holds
// (or is) one of inputs (named by inputsAre: "the sources", "the issue").
bool CheckOutputFolder(const std::filesystem::path& given,
                       const std::vector<std::filesystem::path>& inputs, const char* inputsAre,
                       OutputFolder& out, std::string& error);

// The files under folder (names relative to it, sorted; a folder that holds
// nothing as NAME/) that are none of made.
std::vector<std::string> FilesNotMade(const std::filesystem::path& folder,
                                      const std::set<std::string>& made);

// An error naming the files the tool did not write in the output.
std::string NotMadeError(const OutputFolder& out, const std::vector<std::string>& files);

}  // namespace velmira::tools
