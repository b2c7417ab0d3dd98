// The last reading of an issue, kept so that the next start opens the issue
// where the reader left it: the place the reader was at (formats/place.h),
// with the issue's content digest, a few lines whatever the reading's
// length. A start goes there by the shortest way, its keys put in one at
// each of the program's waits, at full speed and before any picture shows.
// A reading that reached the program's end, or is at the start, is not kept. An issue changed
// since opens at the nearest place it has (an article that shrank at its
// last page). A kept history of keys, as older versions kept it, is
// replayed once and then kept as its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/place.h"
#include "platform/keyboard.h"
#include "platform/program_place.h"

namespace velmira::formats {

// A digest of the eleven files' names and bytes (under any case), 16 hex digits.
std::string IssueContentDigest(const std::string& folder);

class Reading {
 public:
  // Starts afresh for the issue whose content digest is digest, or goes on
  // from the reading kept in text, on the issue whose places are places.
  // Returns a warning (in the reader's language, about "the kept reading")
  // when text is not empty and no reading of ours; it then starts afresh.
  std::string Begin(const std::string& digest, const std::string& text, const PlaceMap& places);

  // Goes to place (which exists) instead of where the kept reading was.
  void GoTo(const Place& place, const PlaceMap& places);

  // The issue changed under the reader (a preview's new build): back to
  // where the reader is, on the issue whose digest is digest and whose
  // places are places. One that ended starts afresh.
  void GoOnFor(const std::string& digest, const PlaceMap& places);

  // The issue's digest, when Begin had none (the files were still arriving).
  bool HasDigest() const { return !digest_.empty(); }
  void SetDigest(const std::string& digest) { digest_ = digest; }

  // Keys of the way waiting to be put in.
  bool Replaying() const { return next_ < replay_.size(); }

  // As the program checks the keyboard, with the checks in a row that found
  // nothing (keyboard.h): once it waits (two), the next key presses of the
  // way; true when there are some.
  bool NextReplayed(uint32_t emptyChecksInARow, std::vector<platform::ScanCode>& keys);

  // Where the program reports it is.
  void PlaceChanged(const platform::ProgramPlace& report);
  // The program waits for a key again: true when the place changed since the
  // last wait (the reading is then worth saving).
  bool Waiting();
  // The program has ended: the reading is over and not kept.
  void Ended() { ended_ = true; }
  bool HasEnded() const { return ended_; }

  const Place& Where() const { return where_; }

  // The reading as kept: its issue and place; "" once it has ended, and at
  // the start (the main menu after the intro, its first entry highlighted).
  std::string Text() const;

 private:
  void Replay(const std::vector<platform::ScanCode>& way);

  std::string digest_;
  Place where_;
  bool mainLeft_ = false;        // a report of another screen came since the start
  std::optional<Place> waited_;  // where the last wait was
  std::vector<std::vector<platform::ScanCode>> replay_;  // key groups, one a wait
  size_t next_ = 0;                                      // the next of replay_
  bool ended_ = false;
};

// The place a kept reading goes back to, without going there; false for
// an older kept history (its keys may lead anywhere) and for text that is no
// reading of ours.
bool KeptPlaceOf(const std::string& text, const PlaceMap& places, Place& place);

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
