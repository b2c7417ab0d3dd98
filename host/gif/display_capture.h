// Captures of the emulated display as animated GIF files: one frame for every
// 20 ms of emulated time (50 a second, the fastest rate browsers play as
// written), each the display as it stands when the front end first looks
// after that moment. A picture that does not change is not stored again: the
// frame before it is shown for longer.
#pragma once

#include <cstdint>
#include <string>

#include "host/gif/gif_file.h"
#include "platform/clock.h"

namespace velmira::host {

constexpr platform::EmulatedTime kCaptureFramePeriod = 20 * platform::kPicosecondsPerMillisecond;
// The size of a capture in 4:3, each pixel 2 wide and 2.4 tall.
constexpr int kFourByThreeCaptureWidth = 640;
constexpr int kFourByThreeCaptureHeight = 480;

// One capture: the GIF file it writes and the picture it holds back. The
// front end that takes captures owns one; destroying it abandons a capture
// still running, so nothing is left half written however a run leaves.
class DisplayCapture {
 public:
  DisplayCapture() = default;
  ~DisplayCapture() { Abandon(); }
  DisplayCapture(const DisplayCapture&) = delete;
  DisplayCapture& operator=(const DisplayCapture&) = delete;

  // Starts a capture into path (320 x 200, or in 4:3) and takes its
  // first frame now. False with a message naming path when it cannot be
  // written or a capture is already running.
  bool Start(const std::string& path, bool fourByThree, std::string& error);
  bool Running() const { return running_; }
  // The file the running capture is saved as (a link's target, not the link).
  const std::string& Path() const { return file_.out.name; }
  // Takes the frames that are due by now; the front end calls this from its
  // refresh and keyboard hooks, before anything else it does there. False when
  // writing failed: the capture is then abandoned and error says why.
  bool TakeDueFrames(std::string& error);
  // Takes the frames due by now and saves the capture, whose frames last as
  // long as it ran in emulated time. False with a message naming the file.
  bool Stop(std::string& error);
  // Ends a running capture without saving it; nothing is left under its name.
  void Abandon();

 private:
  bool WritePending(uint64_t until, std::string& error);
  bool Fail();
  void Clear();

  bool running_ = false;
  bool fourByThree_ = false;
  GifFile file_;
  platform::EmulatedTime started_ = 0;
  uint64_t nextFrame_ = 0;  // number of the next frame period to take
  // The last picture taken, not yet written because how long it shows is
  // known only when the picture changes or the capture ends.
  GifPicture pending_;
  uint64_t pendingSince_ = 0;  // hundredths of a second after the start
};

}  // namespace velmira::host
