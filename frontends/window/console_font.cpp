#include "frontends/window/console_font.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/text/font_characters.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"

namespace velmira::window {

using namespace velmira::host;

namespace {

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[4] = {0x72, 0xb5, 0x4a, 0x86};
constexpr uint8_t kPsf1Has512 = 0x01;
constexpr uint8_t kPsf1HasTable = 0x02 | 0x04;
constexpr uint32_t kPsf2HasTable = 0x01;

// The program's glyphs: 6 rows each, drawn in cells of 8.
constexpr int kProgramGlyphRows = 6;
constexpr int kProgramCellHeight = 8;

const uint8_t* fallbackGlyphs = nullptr;

uint32_t Little32(const uint8_t* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

bool ConsoleFont::Load(const std::string& path, std::string& error) {
  // gzread reads a file that is not compressed as it stands.
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = host::Format(host::Tr("cannot read '%s': %s"), path.c_str(), std::strerror(errno));
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[16384];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  int status = Z_OK;
  const char* reason = gzerror(file, &status);
  gzclose(file);
  if (got < 0) {
    error = host::Format(host::Tr("cannot read '%s': %s"), path.c_str(),
                         status == Z_ERRNO ? std::strerror(errno) : reason);
    return false;
  }
  if (!Parse(bytes, error)) {
    // TRANSLATORS: the font file, then what is wrong with it ("is not a PC Screen Font").
    error = host::Format(host::Tr("'%s' %s"), path.c_str(), error.c_str());
    return false;
  }
  return true;
}

bool ConsoleFont::Parse(const std::vector<uint8_t>& bytes, std::string& error) {
  *this = ConsoleFont{};
  const uint8_t* data = bytes.data();
  const size_t size = bytes.size();
  size_t glyphsAt = 0;
  bool table = false;
  bool utf8Table = false;
  if (size >= 4 && std::memcmp(data, kPsf1Magic, 2) == 0) {
    width_ = 8;
    height_ = data[3];
    glyphCount_ = data[2] & kPsf1Has512 ? 512 : 256;
    table = (data[2] & kPsf1HasTable) != 0;
    glyphsAt = 4;
  } else if (size >= 32 && std::memcmp(data, kPsf2Magic, 4) == 0) {
    const uint32_t headerSize = Little32(data + 8);
    const uint32_t flags = Little32(data + 12);
    const uint32_t count = Little32(data + 16);
    const uint32_t charSize = Little32(data + 20);
    const uint32_t height = Little32(data + 24);
    const uint32_t width = Little32(data + 28);
    if (count == 0 || count > 65536 || height == 0 || height > 64 || width == 0 || width > 64 ||
        charSize != height * ((width + 7) / 8) || headerSize < 32 || headerSize > size) {
      error = host::Tr("is not a font this program reads (PSF 2 header out of range)");
      return false;
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    glyphCount_ = static_cast<int>(count);
    table = (flags & kPsf2HasTable) != 0;
    utf8Table = true;
    glyphsAt = headerSize;
  } else {
    error = host::Tr("is not a PC Screen Font (PSF 1 or 2)");
    return false;
  }
  rowBytes_ = (width_ + 7) / 8;
  glyphBytes_ = rowBytes_ * height_;
  const size_t glyphsSize = static_cast<size_t>(glyphCount_) * glyphBytes_;
  if (height_ == 0 || size - glyphsAt < glyphsSize) {
    glyphCount_ = 0;
    error = host::Tr("is cut short: its glyphs are missing");
    return false;
  }
  glyphs_.assign(data + glyphsAt, data + glyphsAt + glyphsSize);

  // The Unicode table: for each glyph the characters it shows, then (after a
  // start mark) sequences, which a single character never meets; an end
  // mark closes each glyph's entry.
  size_t at = glyphsAt + glyphsSize;
  for (int glyph = 0; table && glyph < glyphCount_ && at < size; ++glyph) {
    bool inSequences = false;
    while (at < size) {
      char32_t c = 0;
      if (utf8Table) {
        if (data[at] == 0xff) {
          ++at;
          break;
        }
        if (data[at] == 0xfe) {
          inSequences = true;
          ++at;
          continue;
        }
        std::string_view rest(reinterpret_cast<const char*>(data + at), size - at);
        size_t pos = 0;
        if (!ReadUtf8Character(rest, pos, c)) {
          ++at;
          continue;
        }
        at += pos;
      } else {
        if (size - at < 2) {
          at = size;
          break;
        }
        c = data[at] | data[at + 1] << 8;
        at += 2;
        if (c == 0xffff) break;
        if (c == 0xfffe) {
          inSequences = true;
          continue;
        }
      }
      if (!inSequences) glyphOf_.emplace(c, glyph);
    }
  }
  return true;
}

void ConsoleFont::UseProgramGlyphs(const uint8_t* glyphs) {
  *this = ConsoleFont{};
  width_ = 6;
  height_ = kProgramCellHeight;
  rowBytes_ = 1;
  glyphBytes_ = kProgramCellHeight;
  glyphCount_ = 256;
  glyphs_.assign(static_cast<size_t>(glyphCount_) * glyphBytes_, 0);
  // A blank row above and below each glyph, so that lines stand apart.
  for (int glyph = 0; glyph < glyphCount_; ++glyph) {
    for (int row = 0; row < kProgramGlyphRows; ++row) {
      glyphs_[static_cast<size_t>(glyph) * glyphBytes_ + 1 + row] =
          glyphs[glyph * kProgramGlyphRows + row];
    }
  }
  programGlyphs_ = true;
}

int ConsoleFont::GlyphOf(char32_t c) const {
  if (programGlyphs_) return ArticleCodeOf(c, false);
  if (glyphOf_.empty()) return c < static_cast<char32_t>(glyphCount_) ? static_cast<int>(c) : -1;
  auto found = glyphOf_.find(c);
  return found == glyphOf_.end() ? -1 : found->second;
}

bool ConsoleFont::Has(char32_t c) const {
  return GlyphOf(c) >= 0;
}

bool ConsoleFont::Pixel(char32_t c, int x, int y) const {
  if (!Loaded() || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  int glyph = GlyphOf(c);
  if (glyph < 0) glyph = GlyphOf(U'\uFFFD');
  if (glyph < 0) glyph = GlyphOf(U'?');
  if (glyph < 0) return false;
  const uint8_t row = glyphs_[static_cast<size_t>(glyph) * glyphBytes_ + y * rowBytes_ + x / 8];
  return (row & (0x80 >> (x % 8))) != 0;
}

void SetFallbackGlyphs(const uint8_t* glyphs) {
  fallbackGlyphs = glyphs;
}

const ConsoleFont& WindowFont() {
  static const ConsoleFont font = [] {
    ConsoleFont loaded;
    const char* asked = std::getenv("VELMIRA_CONSOLE_FONT");
    const std::string path = asked != nullptr && *asked != '\0' ? asked : kConsoleFontPath;
    std::string error;
    if (!loaded.Load(path, error)) {
      if (fallbackGlyphs != nullptr) loaded.UseProgramGlyphs(fallbackGlyphs);
      std::fprintf(stderr, "velmira: %s\n",
                   host::Format(fallbackGlyphs != nullptr
                                    ? host::Tr("warning: the window's font %s (package "
                                               "console-setup-linux); its messages and text "
                                               "screens are drawn in the magazine's own font")
                                    : host::Tr("warning: the window's font %s (package "
                                               "console-setup-linux); its messages and text "
                                               "screens are not shown"),
                                error.c_str())
                       .c_str());
    }
    return loaded;
  }();
  return font;
}

}  // namespace velmira::window
