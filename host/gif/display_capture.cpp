#include "host/gif/display_capture.h"

#include <cstdint>
#include <vector>

#include "host/gif/gif_file.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/vga.h"

namespace velmira::host {

using namespace velmira::platform;

namespace {

// GIF delays count hundredths of a second; a frame period is two of them.
constexpr EmulatedTime kHundredth = 10 * kPicosecondsPerMillisecond;
constexpr uint64_t kHundredthsPerFrame = kCaptureFramePeriod / kHundredth;

// The display as it stands, through the DAC's colours; in 4:3 every pixel
// becomes the one under the centre of its place, as the window scales.
GifPicture DisplayPicture(bool fourByThree) {
  std::vector<uint8_t> frame(static_cast<size_t>(kDisplayWidth) * kDisplayHeight);
  const uint8_t* indices = frame.data();
  RenderDisplayIndices(frame.data());
  GifPicture picture;
  picture.palette.resize(768);
  for (int index = 0; index < 256; ++index) {
    DacColourRgb(static_cast<uint8_t>(index), &picture.palette[static_cast<size_t>(index) * 3]);
  }
  if (!fourByThree) {
    picture.width = kDisplayWidth;
    picture.height = kDisplayHeight;
    picture.indices = std::move(frame);
    return picture;
  }
  picture.width = kFourByThreeCaptureWidth;
  picture.height = kFourByThreeCaptureHeight;
  picture.indices.resize(static_cast<size_t>(kFourByThreeCaptureWidth) * kFourByThreeCaptureHeight);
  uint8_t* out = picture.indices.data();
  for (int y = 0; y < kFourByThreeCaptureHeight; ++y) {
    const int source = (2 * y + 1) * kDisplayHeight / (2 * kFourByThreeCaptureHeight);
    const uint8_t* row = indices + source * kDisplayWidth;
    for (int x = 0; x < kFourByThreeCaptureWidth; ++x) {
      *out++ = row[x * kDisplayWidth / kFourByThreeCaptureWidth];
    }
  }
  return picture;
}

}  // namespace

// Writes the pending picture to show until hundredths after the start; a
// picture longer than the longest GIF delay is written again to go on.
bool DisplayCapture::WritePending(uint64_t until, std::string& error) {
  while (until - pendingSince_ > kLongestGifDelay) {
    if (!PutGifFrame(file_, pending_, kLongestGifDelay, error)) return false;
    pendingSince_ += kLongestGifDelay;
  }
  return PutGifFrame(file_, pending_, static_cast<int>(until - pendingSince_), error);
}

// PutGifFrame has abandoned the file already.
bool DisplayCapture::Fail() {
  Clear();
  return false;
}

void DisplayCapture::Clear() {
  running_ = false;
  file_ = GifFile{};
  pending_ = GifPicture{};
}

bool DisplayCapture::Start(const std::string& path, bool fourByThree, std::string& error) {
  if (running_) {
    error = Format(Tr("a capture into %s is already running"), file_.out.name.c_str());
    return false;
  }
  GifPicture first = DisplayPicture(fourByThree);
  GifFile file;
  if (!OpenGif(file, path, first.width, first.height, first.palette, error)) return false;
  file_ = std::move(file);
  running_ = true;
  fourByThree_ = fourByThree;
  started_ = EmulatedNow();
  nextFrame_ = 1;
  pending_ = std::move(first);
  pendingSince_ = 0;
  return true;
}

bool DisplayCapture::TakeDueFrames(std::string& error) {
  if (!running_) return true;
  const EmulatedTime now = EmulatedNow();
  if (now < started_ + nextFrame_ * kCaptureFramePeriod) return true;
  // Periods that passed without a look show the same picture: one frame.
  const uint64_t period = (now - started_) / kCaptureFramePeriod;
  nextFrame_ = period + 1;
  GifPicture picture = DisplayPicture(fourByThree_);
  if (picture.indices == pending_.indices && picture.palette == pending_.palette) return true;
  const uint64_t since = period * kHundredthsPerFrame;
  if (!WritePending(since, error)) return Fail();
  pending_ = std::move(picture);
  pendingSince_ = since;
  return true;
}

bool DisplayCapture::Stop(std::string& error) {
  if (!running_) {
    error = Tr("no capture is running");
    return false;
  }
  if (!TakeDueFrames(error)) return false;
  // The last picture shows until the end, to the nearest hundredth. One that
  // would show for none of it is left out, unless it is the only one.
  const EmulatedTime ran = EmulatedNow() - started_;
  const uint64_t end = (ran + kHundredth / 2) / kHundredth;
  if ((end > pendingSince_ || file_.frames == 0) && !WritePending(end, error)) return Fail();
  const bool saved = CloseGif(file_, error);
  Clear();
  return saved;
}

void DisplayCapture::Abandon() {
  if (running_) AbandonGif(file_);
  Clear();
}

}  // namespace velmira::host
