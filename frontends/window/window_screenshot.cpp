#include "frontends/window/window_screenshot.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/window/numbered_files.h"
#include "host/files/output_file.h"
#include "host/png/png_image.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/vga.h"

namespace velmira::window {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

constexpr int kFourByThreeWidth = 1280;
constexpr int kFourByThreeHeight = 960;

// The picture as a CRT showed it: each pixel 4 wide and 4.8 tall.
std::vector<uint8_t> FourByThreePicture(const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> fourByThree(static_cast<size_t>(kFourByThreeWidth) * kFourByThreeHeight * 3);
  uint8_t* out = fourByThree.data();
  // With 200 display rows, y 0 to 4 give row 0 (9 * 200 / 1920 is 0), 5 to 9 row 1, and 10 to 13
  // row 2: five or four copies each, 4.8 on average. The last, y 959, gives 199, so the source
  // stays inside rgb.
  for (int y = 0; y < kFourByThreeHeight; ++y) {
    // The row under the centre of the 4:3 row, as the window scales.
    int source = (2 * y + 1) * kDisplayHeight / (2 * kFourByThreeHeight);
    const uint8_t* row = rgb.data() + source * kDisplayWidth * 3;
    for (int x = 0; x < kFourByThreeWidth; ++x) {
      // The width is exactly 4 times 320, so plain division finds the column.
      const uint8_t* pixel = row + (x / 4) * 3;
      *out++ = pixel[0];
      *out++ = pixel[1];
      *out++ = pixel[2];
    }
  }
  return fourByThree;
}

// Both files or neither: each is written whole beside its name first, and
// they take their names only once both are complete; should the second
// still fail then, the first (under a number that was free) is taken back.
bool WriteBoth(const std::string (&paths)[2], const std::vector<uint8_t> (&bytes)[2],
               std::string& error) {
  OutputFile outs[2];
  bool written = true;
  for (int i = 0; i < 2 && written; ++i) {
    written = OpenOutput(paths[i], outs[i], error) &&
              WriteOutput(outs[i], bytes[i].data(), bytes[i].size(), error);
  }
  if (!written) {
    for (OutputFile& out : outs) AbandonOutput(out);
    return false;
  }
  const std::string first = outs[0].name;
  if (!FinishOutput(outs[0], error)) {
    AbandonOutput(outs[1]);
    return false;
  }
  if (!FinishOutput(outs[1], error)) {
    std::remove(first.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string SaveScreenshot(const std::string& folder) {
  std::string message;
  std::string error;
  const int number = MakeFolder(folder, error) ? FirstFreeNumber(folder, {".png", "-4x3.png"}) : 0;
  if (!error.empty()) {
    message = Format(Tr("screenshot not saved: %s"), error.c_str());
  } else if (number == 0) {
    message =
        Format(Tr("screenshot not saved: %s to %s are all taken"), NumberedName(1, ".png").c_str(),
               NumberedName(kMostNumberedFiles, ".png").c_str());
  } else {
    std::vector<uint8_t> rgb(static_cast<size_t>(kDisplayWidth) * kDisplayHeight * 3);
    RenderDisplayRgb(rgb.data());
    const std::string name = NumberedName(number, ".png");
    const std::string fourByThreeName = NumberedName(number, "-4x3.png");
    std::vector<uint8_t> pngs[2];
    if (!EncodePngRgb(kDisplayWidth, kDisplayHeight, rgb.data(), pngs[0], error) ||
        !EncodePngRgb(kFourByThreeWidth, kFourByThreeHeight, FourByThreePicture(rgb).data(),
                      pngs[1], error) ||
        !WriteBoth({InFolder(folder, name), InFolder(folder, fourByThreeName)}, pngs, error)) {
      message = Format(Tr("screenshot not saved: %s"), error.c_str());
    } else {
      // Where they are, since the folder is seldom in view.
      message = Format(Tr("screenshot saved as %s and %s in %s"), name.c_str(),
                       fourByThreeName.c_str(), ShownFolder(folder).c_str());
    }
  }
  std::fprintf(stderr, "velmira: %s\n", message.c_str());
  return message;
}

}  // namespace velmira::window
