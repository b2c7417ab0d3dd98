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
  // The program's own font: 256 glyphs of 6 rows (bit 80h column 0), each
  // in a cell 6 wide and 8 tall; characters are drawn as article text
  // shows them (capitals, the Polish ones too).
  void UseProgramGlyphs(const uint8_t* glyphs);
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
  bool programGlyphs_ = false;                 // glyphs found as article text's
};

// The glyphs WindowFont falls back on (the program's font, which app/ hands
// over: the window may not read the screen library), given before the
// window first draws text.
void SetFallbackGlyphs(const uint8_t* glyphs);

// The window's font: kConsoleFontPath or VELMIRA_CONSOLE_FONT, read once; a
// font that cannot be read is named once on standard error, and the window
// then draws its text in the fallback glyphs (none given: shows no text of
// its own), so that the farewell and the problems are still read.
const ConsoleFont& WindowFont();

}  // namespace velmira::window
