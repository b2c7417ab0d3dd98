// The last reading of an issue, kept so that the next start opens the issue
// where the reader left it: the keys the reader pressed, grouped by the
// program's idle points (where it had answered every key before and waited
// for the next). A front end records the keys as they reach the emulated
// keyboard and replays them at the next start, one group each time the
// program waits again, at full speed and before showing any picture. A
// reading that reached the program's end is not kept; a reading is tied to
// the issue's files by their content, so a changed issue starts afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace velmira::formats {

// A digest of the eleven files' names and bytes (under any case), 16 hex digits.
std::string IssueContentDigest(const std::string& folder);

class Reading {
 public:
  // Starts afresh for the issue whose content digest is digest, or goes on
  // from the reading in text when that is of the same issue and did not end.
  void Begin(const std::string& digest, const std::string& text);

  // The issue changed under the reader (a preview's new build): the keys so
  // far, those since the last wait as a group of their own, are replayed on
  // the issue whose digest is digest. One that ended starts afresh.
  void GoOnFor(const std::string& digest);

  // The issue's digest, when Begin had none (the files were still arriving).
  bool HasDigest() const { return !digest_.empty(); }
  void SetDigest(const std::string& digest) { digest_ = digest; }

  // Keys waiting to be replayed.
  bool Replaying() const { return next_ < replay_.size(); }

  // As the program checks the keyboard, with the checks in a row that found
  // nothing (keyboard.h): once it waits (two), the next replayed group's key
  // presses into keys; true when there are some.
  bool NextReplayed(uint32_t emptyChecksInARow, std::vector<platform::ScanCode>& keys);

  // A key pressed, from the host or the replay.
  void KeyPressed(platform::ScanCode key) { open_.push_back(key); }
  // The program waits for a key again: the keys since the last wait are a
  // group; true when that changed the reading (it is then worth saving).
  bool Waiting();
  // The program has ended: the reading is over and not kept.
  void Ended() { ended_ = true; }
  bool HasEnded() const { return ended_; }

  // The reading as kept: its issue and groups; "" once it has ended.
  std::string Text() const;

  const std::vector<std::vector<platform::ScanCode>>& Groups() const { return groups_; }

 private:
  std::string digest_;
  std::vector<std::vector<platform::ScanCode>> groups_;  // what the reader has done so far
  std::vector<std::vector<platform::ScanCode>> replay_;  // the groups of the last reading
  size_t next_ = 0;                                      // the next of replay_
  std::vector<platform::ScanCode> open_;                 // keys since the last wait
  bool ended_ = false;
};

// Where the window keeps the reading of the issue in folder: a file in
// $XDG_STATE_HOME/velmira (~/.local/state/velmira), named by the folder's
// path; "" when neither is set.
std::string ReadingFileFor(const std::string& folder);

// Hours of reading keep a few KiB; a larger file is none of ours, or one
// whose replay would keep the window from opening for minutes.
constexpr size_t kLargestReading = 256 * 1024;

// The kept reading in path, for Reading::Begin; "" when there is none or it
// cannot be read. One over kLargestReading is not read: warning then says
// so, naming the file, and the issue opens at its beginning.
std::string ReadKeptReading(const std::string& path, std::string& warning);

}  // namespace velmira::formats
