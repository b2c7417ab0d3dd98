// An RGB picture that the tools draw their review sheets and maps on, with
// text in the built-in font.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmira::tools {

struct RgbColour {
  uint8_t red, green, blue;
};

struct RgbCanvas {
  int width;
  int height;
  std::vector<uint8_t> rgb;  // row by row, three bytes a pixel

  RgbCanvas(int canvasWidth, int canvasHeight, RgbColour background);

  // Pixels outside the canvas are left out.
  void Fill(int left, int top, int fillWidth, int fillHeight, RgbColour colour);
  // A one-pixel frame just inside the rectangle.
  void Frame(int left, int top, int frameWidth, int frameHeight, RgbColour colour);
  // The set pixels of glyph `code`, each as a scale x scale square.
  void Glyph(uint8_t code, int left, int top, int scale, RgbColour ink);
  // Glyph codes one after another, 6 * scale apart.
  void Text(std::string_view codes, int left, int top, int scale, RgbColour ink);
};

}  // namespace velmira::tools
