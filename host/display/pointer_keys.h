// What a click, a tap, the wheel or a gamepad's back button asks of the
// magazine, as the keys that do it: the program knows only keys, and the
// front end knows from the program's reports (platform/program_place.h) which
// menu is shown, where its entries stand and which is highlighted. A click on
// an entry becomes the moves from the highlighted entry to it, then Enter.
//
// The keys go in one at a time, each once the program has answered the one
// before: a menu reads every key waiting and acts on the last one only, so a
// batch would lose all but its last. The program has answered when it waits
// for a key again: two keyboard checks in a row have found nothing (as a
// script's idle step waits). The rule knows nothing of windows or pages:
// asks and keyboard checks in, keys out; the window and the web page each
// keep one.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/keyboard.h"
#include "platform/program_place.h"

namespace velmira::host {

class PointerKeys {
 public:
  static constexpr int kScreenWidth = 320;
  static constexpr std::size_t kMostKeysWaiting = 8;

  void PlaceChanged(const platform::ProgramPlace& place) {
    known_ = true;
    kind_ = place.kind;
    entryCount_ = place.entryCount;
    for (int i = 0; i < place.entryCount && i < platform::kMostPlaceEntries; ++i) {
      entryRects_[i] = place.entries[i].rect;
    }
    highlighted_ = place.highlighted;
    lastEntryExits_ = place.entryCount > 0 &&
                      place.entries[place.entryCount - 1].leads == platform::EntryLeads::Exit;
  }

  // A click or tap at (x, y) of the 320 x 200 screen: in a menu the entry
  // there is chosen; in an article the left third turns back a page and the
  // right third on. False when it asks nothing (keys still on the way count
  // as nothing: the entry's path is known only once the program has answered).
  bool Click(int x, int y) {
    if (!known_ || Busy()) return false;
    if (kind_ == platform::PlaceKind::Menu) {
      for (int i = 0; i < entryCount_; ++i) {
        if (entryRects_[i].Holds(x, y)) {
          MoveTo(i + 1);
          keys_.push_back(platform::kPcKeyEnter);
          return true;
        }
      }
      return false;
    }
    if (kind_ == platform::PlaceKind::Article) {
      if (x * 3 < kScreenWidth) return Queue(platform::kPcKeyLeft);
      if (x * 3 >= 2 * kScreenWidth) return Queue(platform::kPcKeyRight);
    }
    return false;
  }

  // One notch of the wheel, or one step of a swipe: towards the reader
  // (forward true) moves the highlight down or turns to the next page.
  bool Step(bool forward) {
    if (!known_) return false;
    if (kind_ == platform::PlaceKind::Menu)
      return Queue(forward ? platform::kPcKeyDown : platform::kPcKeyUp);
    if (kind_ == platform::PlaceKind::Article)
      return Queue(forward ? platform::kPcKeyRight : platform::kPcKeyLeft);
    return false;
  }

  // A page turned (a gamepad's shoulder button): only in an article.
  bool TurnPage(bool forward) {
    if (!known_ || kind_ != platform::PlaceKind::Article) return false;
    return Queue(forward ? platform::kPcKeyRight : platform::kPcKeyLeft);
  }

  // Back (the right or back button): Esc in an article; in a section menu its
  // last entry, which leaves it (the menus ignore Esc). In the main menu the
  // last entry ends the program, so there back only highlights it.
  bool Back() {
    if (!known_ || Busy()) return false;
    if (kind_ == platform::PlaceKind::Article) return Queue(platform::kPcKeyEscape);
    if (kind_ != platform::PlaceKind::Menu || entryCount_ == 0) return false;
    MoveTo(entryCount_);
    if (!lastEntryExits_) keys_.push_back(platform::kPcKeyEnter);
    return !keys_.empty();
  }

  // At a keyboard check, before the buffer is looked at, with the number of
  // checks in a row that found nothing: the key to press and release now, if
  // one waits and the program has answered the one before.
  bool NextKey(uint32_t emptyChecksInARow, platform::ScanCode& key) {
    if (next_ == keys_.size()) return false;
    if (sent_ && emptyChecksInARow < 2) return false;
    key = keys_[next_++];
    sent_ = true;
    if (next_ == keys_.size()) {
      keys_.clear();
      next_ = 0;
    }
    return true;
  }

  bool Busy() const { return next_ < keys_.size(); }

 private:
  void MoveTo(int entry) {
    for (int at = highlighted_; at < entry; ++at) keys_.push_back(platform::kPcKeyDown);
    for (int at = highlighted_; at > entry; --at) keys_.push_back(platform::kPcKeyUp);
  }

  bool Queue(platform::ScanCode key) {
    if (keys_.size() - next_ >= kMostKeysWaiting) return false;
    keys_.push_back(key);
    return true;
  }

  bool known_ = false;  // a report came
  platform::PlaceKind kind_ = platform::PlaceKind::Menu;
  bool lastEntryExits_ = false;
  int entryCount_ = 0;
  platform::PlaceRect entryRects_[platform::kMostPlaceEntries];
  int highlighted_ = 0;
  std::vector<platform::ScanCode> keys_;  // keys_[next_] on are still to go in
  std::size_t next_ = 0;
  bool sent_ = false;  // a key went in; the next waits for the answer
};

}  // namespace velmira::host
