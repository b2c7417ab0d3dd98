// A console font in PC Screen Font form (PSF 1 or 2, gzip-compressed or not),
// read at run time: the window writes its own messages and the text screen
// in the 8 x 16 Terminus font that Debian's console-setup-linux ships.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmira::window {

// Where the window's font is, unless VELMIRA_CONSOLE_FONT names another.
constexpr const char* kConsoleFontPath = "/usr/share/consolefonts/Uni2-Terminus16.psf.gz";

class ConsoleFont {
 public:
  // Reads the font file at path; false with the reason in error.
  bool Load(const std::string& path, std::string& error);
  // Reads it from bytes already uncompressed.
  bool Parse(const std::vector<uint8_t>& bytes, std::string& error);
  bool Loaded() const { return glyphCount_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Whether the font has a glyph for c.
  bool Has(char32_t c) const;
  // Is pixel (x, y) of c's glyph set? A character the font lacks is drawn as
  // its replacement glyph (or '?').
  bool Pixel(char32_t c, int x, int y) const;

 private:
  int GlyphOf(char32_t c) const;

  int width_ = 0;
  int height_ = 0;
  int rowBytes_ = 0;
  int glyphBytes_ = 0;
  int glyphCount_ = 0;
  std::vector<uint8_t> glyphs_;
  std::unordered_map<char32_t, int> glyphOf_;  // empty: glyph n is code n
};

// The window's font: kConsoleFontPath or VELMIRA_CONSOLE_FONT, read once; a
// font that cannot be read is named once on standard error, and the window
// then shows no text of its own.
const ConsoleFont& WindowFont();

}  // namespace velmira::window
