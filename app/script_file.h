// The script of --script FILE. One in a regular file is read and checked
// whole before the run; one from a pipe, a device or a terminal (standard
// input, say) is parsed a line at a time as each arrives, so that its steps
// run as they come and a script that never ends takes no more memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"

namespace velmira::app {

// The largest script file read whole.
constexpr size_t kLargestScriptFile = 16 * 1024 * 1024;

class ScriptFile {
 public:
  ScriptFile() = default;
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;
  ~ScriptFile();

  // Opens file ("-": standard input); false with why, without the name.
  bool Open(const std::string& file, std::string& error);
  // As ScriptLineParser::KnowPlaces, before Read or Next.
  void KnowPlaces(const formats::PlaceMap* places, bool firstStepTaken) {
    parser_.KnowPlaces(places, firstStepTaken);
  }
  // Whether the lines are parsed as they arrive (else Read takes them all).
  bool Streamed() const { return streamed_; }
  // A regular file's whole script. False with the line and what is wrong,
  // or line 0 when the file cannot be read or is too large.
  bool Read(headless::Script& script, headless::ScriptError& error);
  // The next step of a streamed script, waiting for its line; false at the
  // end of the script, or with error set when a line is malformed or
  // cannot be read. A stop signal during the wait ends the script.
  bool Next(headless::ScriptStep& step, headless::ScriptError& error);

 private:
  // The next line without its line feed; false at the end of the input.
  bool NextLine(std::string& line, headless::ScriptError& error);

  int fd_ = -1;
  bool ownsFd_ = false;
  bool streamed_ = false;
  bool ended_ = false;
  uint64_t size_ = 0;   // of a regular file, when opened
  std::string buffer_;  // bytes read and not yet taken as lines
  ScriptLineParser parser_;
};

}  // namespace velmira::app
