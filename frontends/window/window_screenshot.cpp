#include "frontends/window/window_screenshot.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/window/numbered_files.h"
#include "host/png/png_image.h"
#include "platform/vga.h"

namespace {

constexpr int kWideWidth = 1280;
constexpr int kWideHeight = 960;

// The picture as a CRT showed it: each pixel 4 wide and 4.8 tall.
std::vector<uint8_t> WidePicture(const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> wide(static_cast<size_t>(kWideWidth) * kWideHeight * 3);
  uint8_t* out = wide.data();
  for (int y = 0; y < kWideHeight; ++y) {
    // The row under the centre of the wide row, as the window scales.
    int source = (2 * y + 1) * kDisplayHeight / (2 * kWideHeight);
    const uint8_t* row = rgb.data() + source * kDisplayWidth * 3;
    for (int x = 0; x < kWideWidth; ++x) {
      const uint8_t* pixel = row + (x / 4) * 3;
      *out++ = pixel[0];
      *out++ = pixel[1];
      *out++ = pixel[2];
    }
  }
  return wide;
}

}  // namespace

void SaveScreenshot() {
  const int number = FirstFreeNumber({".png", "-4x3.png"});
  if (number == 0) {
    std::fprintf(stderr, "velmira: screenshot not saved: %s to %s are all taken\n",
                 NumberedName(1, ".png").c_str(), NumberedName(kMostNumberedFiles, ".png").c_str());
    return;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(kDisplayWidth) * kDisplayHeight * 3);
  RenderDisplayRgb(rgb.data());
  std::string name = NumberedName(number, ".png");
  std::string wideName = NumberedName(number, "-4x3.png");
  std::string error;
  // Through a link the file written is named, not the link.
  if (!WritePngRgb(name, kDisplayWidth, kDisplayHeight, rgb.data(), error, &name) ||
      !WritePngRgb(wideName, kWideWidth, kWideHeight, WidePicture(rgb).data(), error, &wideName)) {
    std::fprintf(stderr, "velmira: screenshot not saved: %s\n", error.c_str());
    return;
  }
  // Where they are, since the current folder is seldom in view.
  std::error_code failure;
  const std::string folder = std::filesystem::current_path(failure).string();
  std::fprintf(stderr, "velmira: screenshot saved as %s and %s in %s\n", name.c_str(),
               wideName.c_str(), failure ? "the current folder" : folder.c_str());
}
