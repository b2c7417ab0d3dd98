// When a front end shows the answer to a key before the next retrace. A VGA
// shows a change on the beam's next pass; a front end that showed pictures
// only at the retrace would add up to a frame to every answer. The program
// polls the keyboard again once it has drawn its answer, so a keyboard check
// that finds no key waiting, soon after a key went in, shows the picture.
// The rule knows nothing of how pictures are shown: events in, "present now"
// out, in emulated time. The window and the web page each keep one.
#pragma once

#include "platform/clock.h"

namespace velmira::host {

class EarlyAnswer {
 public:
  // For this long after a key, the keyboard checks show the picture, at most
  // once per kPictureGap: two frames cover any menu's answer drawn in steps;
  // after that only the retrace shows pictures, as at rest.
  static constexpr platform::EmulatedTime kAnswerTime = 2 * platform::kFramePeriod;
  static constexpr platform::EmulatedTime kPictureGap = platform::kPicosecondsPerMillisecond;

  // A key press went to the machine at emulated time now.
  void KeyPressed(platform::EmulatedTime now) {
    answerDue_ = true;
    showUntil_ = now + kAnswerTime;
    nextPicture_ = 0;
  }

  // The program checked the keyboard at now and found a key waiting or not;
  // true when the picture should be shown now. The first check that finds no
  // key after a press always shows it, however long the answer took to draw.
  bool PresentAfterCheck(platform::EmulatedTime now, bool keyWaiting) {
    if (keyWaiting) return false;
    if (!answerDue_ && (now >= showUntil_ || now < nextPicture_)) return false;
    answerDue_ = false;
    nextPicture_ = now + kPictureGap;
    return true;
  }

 private:
  bool answerDue_ = false;                  // a key went in and no check since found none
  platform::EmulatedTime showUntil_ = 0;    // checks show the picture until then
  platform::EmulatedTime nextPicture_ = 0;  // not before then
};

}  // namespace velmira::host
