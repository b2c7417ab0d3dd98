#include "host/gif/display_recording.h"

#include <cstdint>
#include <vector>

#include "host/gif/gif_file.h"
#include "platform/vga.h"

namespace {

// GIF delays count hundredths of a second; a frame period is two of them.
constexpr EmulatedTime kHundredth = 10 * kPicosecondsPerMillisecond;
constexpr uint64_t kHundredthsPerFrame = kRecordingFramePeriod / kHundredth;

struct Recording {
  bool running = false;
  bool wide = false;
  GifFile file;
  EmulatedTime started = 0;
  uint64_t nextFrame = 0;  // number of the next frame period to take
  // The last picture taken, not yet written because how long it shows is
  // known only when the picture changes or the capture ends.
  GifPicture pending;
  uint64_t pendingSince = 0;  // hundredths of a second after the start
};

Recording recording;

// The display as it stands, through the DAC's colours; in 4:3 every pixel
// becomes the one under the centre of its place, as the window scales.
GifPicture DisplayPicture(bool wide) {
  static uint8_t indices[kDisplayWidth * kDisplayHeight];
  RenderDisplayIndices(indices);
  GifPicture picture;
  picture.palette.resize(768);
  for (int index = 0; index < 256; ++index) {
    DacColourRgb(static_cast<uint8_t>(index), &picture.palette[static_cast<size_t>(index) * 3]);
  }
  if (!wide) {
    picture.width = kDisplayWidth;
    picture.height = kDisplayHeight;
    picture.indices.assign(indices, indices + kDisplayWidth * kDisplayHeight);
    return picture;
  }
  picture.width = kWideRecordingWidth;
  picture.height = kWideRecordingHeight;
  picture.indices.resize(static_cast<size_t>(kWideRecordingWidth) * kWideRecordingHeight);
  uint8_t* out = picture.indices.data();
  for (int y = 0; y < kWideRecordingHeight; ++y) {
    const int source = (2 * y + 1) * kDisplayHeight / (2 * kWideRecordingHeight);
    const uint8_t* row = indices + source * kDisplayWidth;
    for (int x = 0; x < kWideRecordingWidth; ++x) {
      *out++ = row[x * kDisplayWidth / kWideRecordingWidth];
    }
  }
  return picture;
}

// Writes the pending picture to show until hundredths after the start; a
// picture longer than the longest GIF delay is written again to go on.
bool WritePending(uint64_t until, std::string& error) {
  while (until - recording.pendingSince > kLongestGifDelay) {
    if (!PutGifFrame(recording.file, recording.pending, kLongestGifDelay, error)) return false;
    recording.pendingSince += kLongestGifDelay;
  }
  return PutGifFrame(recording.file, recording.pending,
                     static_cast<int>(until - recording.pendingSince), error);
}

bool Fail() {
  recording = Recording{};
  return false;
}

}  // namespace

bool StartRecording(const std::string& path, bool wide, std::string& error) {
  if (recording.running) {
    error = "a capture into " + recording.file.out.name + " is already running";
    return false;
  }
  GifPicture first = DisplayPicture(wide);
  Recording fresh;
  if (!OpenGif(fresh.file, path, first.width, first.height, first.palette, error)) return false;
  fresh.running = true;
  fresh.wide = wide;
  fresh.started = EmulatedNow();
  fresh.nextFrame = 1;
  fresh.pending = std::move(first);
  recording = std::move(fresh);
  return true;
}

bool RecordingRunning() {
  return recording.running;
}

const std::string& RecordingPath() {
  return recording.file.out.name;
}

bool TakeDueFrames(std::string& error) {
  if (!recording.running) return true;
  const EmulatedTime now = EmulatedNow();
  if (now < recording.started + recording.nextFrame * kRecordingFramePeriod) return true;
  // Periods that passed without a look show the same picture: one frame.
  const uint64_t period = (now - recording.started) / kRecordingFramePeriod;
  recording.nextFrame = period + 1;
  GifPicture picture = DisplayPicture(recording.wide);
  if (picture.indices == recording.pending.indices &&
      picture.palette == recording.pending.palette) {
    return true;
  }
  const uint64_t since = period * kHundredthsPerFrame;
  if (!WritePending(since, error)) return Fail();
  recording.pending = std::move(picture);
  recording.pendingSince = since;
  return true;
}

bool StopRecording(std::string& error) {
  if (!recording.running) {
    error = "no capture is running";
    return false;
  }
  if (!TakeDueFrames(error)) return false;
  // The last picture shows until the end, to the nearest hundredth. One that
  // would show for none of it is left out, unless it is the only one.
  const EmulatedTime ran = EmulatedNow() - recording.started;
  const uint64_t end = (ran + kHundredth / 2) / kHundredth;
  if ((end > recording.pendingSince || recording.file.frames == 0) && !WritePending(end, error)) {
    return Fail();
  }
  const bool saved = CloseGif(recording.file, error);
  recording = Recording{};
  return saved;
}

void AbandonRecording() {
  if (recording.running) AbandonGif(recording.file);
  recording = Recording{};
}
