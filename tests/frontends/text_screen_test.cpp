// The window's own text: the console font read from PSF files, the text
// screen as the DOS console writes it, and the wrapping of messages.
#include "frontends/window/text_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontends/window/console_font.h"
#include "screen/screen.h"
#include "tests/support/temp_folder.h"

using namespace velmira::window;

namespace {

// A PSF 1 font of 256 8 x 2 glyphs: glyph n has rows n and ~n; with a table
// mapping glyph 1 to U+015A (Ś) and U+0053, glyph 2 to a sequence only.
std::vector<uint8_t> Psf1Font(bool withTable) {
  std::vector<uint8_t> bytes = {0x36, 0x04, static_cast<uint8_t>(withTable ? 0x02 : 0x00), 2};
  for (int n = 0; n < 256; ++n) {
    bytes.push_back(static_cast<uint8_t>(n));
    bytes.push_back(static_cast<uint8_t>(~n));
  }
  if (!withTable) return bytes;
  auto add = [&](uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xff));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
  };
  add(0x0000);  // glyph 0: U+0000
  add(0xffff);
  add(0x015a);  // glyph 1: Ś and S
  add(0x0053);
  add(0xffff);
  add(0xfffe);  // glyph 2: only the sequence A + combining mark
  add(0x0041);
  add(0x0301);
  add(0xffff);
  add(0x003f);  // glyph 3: '?'
  add(0xffff);
  return bytes;
}

// A PSF 2 font of two 10 x 3 glyphs (two bytes a row), its table in UTF-8.
std::vector<uint8_t> Psf2Font() {
  std::vector<uint8_t> bytes = {0x72, 0xb5, 0x4a, 0x86};
  for (uint32_t value : {0u, 32u, 1u, 2u, 6u, 3u, 10u}) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  // Glyph 0: blank; glyph 1: the last column (bit 9) of every row set.
  for (int i = 0; i < 6; ++i) bytes.push_back(0);
  for (int i = 0; i < 3; ++i) {
    bytes.push_back(0x00);
    bytes.push_back(0x40);
  }
  for (uint8_t byte : {0x20, 0xff, 0xc5, 0x81, 0xff}) bytes.push_back(byte);  // ' ', then Ł
  return bytes;
}

TEST(ConsoleFont, ReadsPsf1AndPsf2WithTheirUnicodeTables) {
  ConsoleFont font;
  std::string error;
  ASSERT_TRUE(font.Parse(Psf1Font(true), error)) << error;
  EXPECT_EQ(font.Width(), 8);
  EXPECT_EQ(font.Height(), 2);
  EXPECT_TRUE(font.Has(U'Ś'));
  EXPECT_TRUE(font.Has(U'S'));
  EXPECT_FALSE(font.Has(U'A')) << "a sequence is not a character of its own";
  // Ś is glyph 1: rows 00000001 and 11111110.
  EXPECT_TRUE(font.Pixel(U'Ś', 7, 0));
  EXPECT_FALSE(font.Pixel(U'Ś', 6, 0));
  EXPECT_TRUE(font.Pixel(U'Ś', 0, 1));
  EXPECT_FALSE(font.Pixel(U'Ś', 7, 1));
  // A character the font lacks is drawn as its '?' (glyph 3: 00000011).
  EXPECT_TRUE(font.Pixel(U'Ж', 6, 0));
  EXPECT_FALSE(font.Pixel(U'Ж', 5, 0));

  ConsoleFont plain;
  ASSERT_TRUE(plain.Parse(Psf1Font(false), error)) << error;
  EXPECT_TRUE(plain.Has(U'A')) << "without a table glyph n is code n";
  EXPECT_TRUE(plain.Pixel(U'A', 7, 0));  // 'A' = 0x41 = 01000001

  ConsoleFont fourByThree;
  ASSERT_TRUE(fourByThree.Parse(Psf2Font(), error)) << error;
  EXPECT_EQ(fourByThree.Width(), 10);
  EXPECT_EQ(fourByThree.Height(), 3);
  EXPECT_TRUE(fourByThree.Pixel(U'Ł', 9, 2));
  EXPECT_FALSE(fourByThree.Pixel(U'Ł', 8, 2));
  EXPECT_FALSE(fourByThree.Pixel(U' ', 9, 2));
}

TEST(ConsoleFont, RefusesWhatIsNoFontNamingTheFile) {
  ConsoleFont font;
  std::string error;
  std::vector<uint8_t> cut = Psf1Font(false);
  cut.resize(300);
  const std::vector<std::vector<uint8_t>> bad = {{}, {'P', 'K', 3, 4, 0, 0}, cut};
  for (const auto& bytes : bad) {
    EXPECT_FALSE(font.Parse(bytes, error));
    EXPECT_FALSE(font.Loaded());
  }
  TempFolder folder;
  EXPECT_FALSE(font.Load(folder / "no-such.psf.gz", error));
  EXPECT_NE(error.find("no-such.psf.gz"), std::string::npos) << error;
  WriteBytes(folder / "cut.psf", cut);
  EXPECT_FALSE(font.Load(folder / "cut.psf", error));
  EXPECT_NE(error.find("cut.psf' is cut short"), std::string::npos) << error;
}

TEST(ConsoleFont, TheConsoleFontHasThePolishLetters) {
  if (!std::filesystem::exists(kConsoleFontPath)) GTEST_SKIP() << "no " << kConsoleFontPath;
  ConsoleFont font;
  std::string error;
  ASSERT_TRUE(font.Load(kConsoleFontPath, error)) << error;
  EXPECT_EQ(font.Width(), 8);
  EXPECT_EQ(font.Height(), 16);
  for (char32_t c : std::u32string(U"ĄĆĘŁŃÓŚŹŻąćęłńóśźż'#"))
    EXPECT_TRUE(font.Has(c)) << static_cast<uint32_t>(c);
}

std::string Row(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < screen.Columns(); ++column) {
    const char32_t c = screen.At(column, row).c;
    text += c < 128 ? static_cast<char>(c) : '*';
  }
  return text;
}

// Without the console font the window writes in the magazine's own glyphs,
// each in a cell 6 wide and 8 tall, every character as article text shows
// it: capitals, the Polish ones too, and '?' for one it has not.
TEST(ConsoleFont, TheProgramsGlyphsStandInForTheConsoleFont) {
  ConsoleFont font;
  font.UseProgramGlyphs(velmira::screen::Font);
  ASSERT_TRUE(font.Loaded());
  EXPECT_EQ(font.Width(), 6);
  EXPECT_EQ(font.Height(), 8);
  struct Case {
    char32_t c;
    uint8_t glyph;  // the program's glyph drawn for c
  };
  const Case cases[] = {{U'A', 'A'},      {U'a', 'A'},      {U'7', '7'},     {U'\u0104', 'a'},
                        {U'\u0105', 'a'}, {U'\u017c', 'z'}, {U'\u4e2d', '?'}};
  for (const Case& c : cases) {
    int set = 0;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool glyphPixel =
            y >= 1 && y <= 6 && (velmira::screen::Font[c.glyph * 6 + y - 1] & (0x80 >> x)) != 0;
        EXPECT_EQ(font.Pixel(c.c, x, y), glyphPixel)
            << "U+" << std::hex << static_cast<uint32_t>(c.c) << " at " << x << "," << y;
        set += glyphPixel;
      }
    }
    EXPECT_GT(set, 0) << "a glyph that draws nothing proves nothing";
  }
}

TEST(TextScreen, WritesAsTheDosConsole) {
  TextScreen screen(6, 3);
  // Line ends, the farewell's shape; a full row wraps; code page 437 bytes.
  screen.WriteConsole("\r\n\r\nab\r\ncdefghij\x9c");
  EXPECT_EQ(Row(screen, 0), "ab    ") << "the first line end scrolled away";
  EXPECT_EQ(Row(screen, 1), "cdefgh");
  EXPECT_EQ(Row(screen, 2), "ij*   ");
  EXPECT_EQ(screen.At(2, 2).c, U'£');
  screen.WriteConsole("\rX");
  EXPECT_EQ(Row(screen, 2), "Xj*   ") << "carriage return goes back, line feed does not come";
}

TEST(TextScreen, ShowsTheFarewellAsTheFontDrawsItsLetters) {
  if (!std::filesystem::exists(kConsoleFontPath)) GTEST_SKIP() << "no " << kConsoleFontPath;
  ConsoleFont font;
  std::string error;
  ASSERT_TRUE(font.Load(kConsoleFontPath, error)) << error;
  // The program writes the farewell as the issue gives it, UTF-8, after its
  // line ends; the letters composed of a letter and a mark take one column.
  const std::string farewell = "Do zobaczenia, zaz\u0307\u00f3\u0142\u0107 g\u0119\u015bl\u0105!";
  const std::u32string shown = U"Do zobaczenia, zażółć gęślą!";
  TextScreen screen(40, 3);
  screen.WriteConsole("\r\n\r\nC:\\>" + farewell, farewell);
  TextScreen expected(40, 3);
  for (size_t i = 0; i < 4; ++i) expected.Set(static_cast<int>(i), 2, {U"C:\\>"[i], kGrey});
  for (size_t i = 0; i < shown.size(); ++i) {
    ASSERT_TRUE(font.Has(shown[i])) << i;
    expected.Set(static_cast<int>(4 + i), 2, {shown[i], kGrey});
  }
  // Drawn, the row is the font's own glyphs of those letters, pixel for pixel.
  auto draw = [&](const TextScreen& text) {
    const int width = 40 * font.Width();
    const int height = 3 * font.Height();
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = static_cast<uint32_t>(i);
    DrawTextScreen(text, font, 1, colours, reinterpret_cast<uint8_t*>(pixels.data()), width * 4,
                   width, height, 0, 0);
    return pixels;
  };
  EXPECT_EQ(draw(screen), draw(expected));
  // The same bytes not at the end are code page 437, as DOS wrote them.
  TextScreen earlier(40, 3);
  earlier.WriteConsole("\xc5\xbc\r\n", farewell);
  EXPECT_EQ(earlier.At(0, 0).c, U'┼');
  EXPECT_EQ(earlier.At(1, 0).c, U'╝');
}

// Words under the console's text start on a row of their own, wrap and
// scroll as it does, in their own colour.
TEST(TextScreen, WritesLinesUnderTheConsoleText) {
  const struct {
    const char* console;
    std::vector<std::string> rows;
  } cases[] = {
      {"Err 1.\r\n", {"Err 1.", "out of", "memory", "      "}},
      {"Err 1.", {"Err 1.", "out of", "memory", "      "}},
      {"a\r\nb\r\nc\r\n", {"b     ", "c     ", "out of", "memory"}},
  };
  for (const auto& one : cases) {
    TextScreen screen(6, 4);
    screen.WriteConsole(one.console);
    screen.WriteLines("out of memory", kYellow);
    std::vector<std::string> rows;
    for (int row = 0; row < screen.Rows(); ++row) rows.push_back(Row(screen, row));
    EXPECT_EQ(rows, one.rows) << one.console;
    EXPECT_EQ(screen.At(0, 0).colour, kGrey) << one.console;
  }
  TextScreen screen(6, 4);
  screen.WriteConsole("Err 1.");
  screen.WriteLines("out of memory", kYellow);
  EXPECT_EQ(screen.At(0, 1).colour, kYellow);
}

TEST(TextScreen, WrapsAtSpacesAndInsideWordsLongerThanALine) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"screenshot saved in /home", 12, {"screenshot", "saved in", "/home"}},
      {"a  b", 10, {"a b"}},
      {"/a/very/long/folder ok", 8, {"/a/very/", "long/fol", "der ok"}},
      {"żółw łąka", 4, {"żółw", "łąka"}},
      {"", 5, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width), c.lines) << c.text;
}

// The text screen on a canvas: at the largest whole scale that fits, in the
// middle; on one smaller than the text, from the left or the top along the
// side too short, its last row (the window's line) at the foot.
TEST(TextScreen, IsPlacedWhereItsStartAndItsLastRowShow) {
  struct Case {
    int width;
    int height;
    TextPlacement placed;
  };
  // 80 x 26 cells of 8 x 16: 640 x 416 at one font pixel a pixel.
  const Case cases[] = {
      {640, 480, {1, 0, 32, 432}},     {640, 416, {1, 0, 0, 400}},  {1280, 1024, {2, 0, 96, 896}},
      {1000, 872, {1, 180, 228, 628}}, {700, 300, {1, 30, 0, 284}}, {500, 600, {1, 0, 92, 492}},
      {400, 300, {1, 0, 0, 284}},      {100, 10, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const TextPlacement placed = PlaceTextScreen(80, 26, 8, 16, c.width, c.height);
    EXPECT_EQ(placed.scale, c.placed.scale);
    EXPECT_EQ(placed.x, c.placed.x);
    EXPECT_EQ(placed.y, c.placed.y);
    EXPECT_EQ(placed.lastRowY, c.placed.lastRowY);
  }

  // Drawn on a canvas too short: the first row at the top, the rows that do
  // not fit cut, the last row at the foot. In this font a blank's first
  // pixel row is paper at column 0.
  ConsoleFont font;
  std::string error;
  ASSERT_TRUE(font.Parse(Psf1Font(false), error)) << error;
  TextScreen screen(80, 26);
  screen.Set(0, 0, {U' ', 0x10});
  screen.ClearRow(25, kHostLine);
  const int width = 400;
  const int height = 20;  // 10 rows of 2 pixels
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 99);
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = static_cast<uint32_t>(i);
  const TextPlacement placed = PlaceTextScreen(80, 26, 8, 2, width, height);
  DrawPlacedTextScreen(screen, font, placed, colours, reinterpret_cast<uint8_t*>(pixels.data()),
                       width * 4, width, height);
  auto paperAt = [&](int y) { return pixels[static_cast<size_t>(y * width)]; };
  EXPECT_EQ(paperAt(0), 1u) << "the first row";
  EXPECT_EQ(paperAt(16), 0u) << "row 8";
  EXPECT_EQ(paperAt(18), 7u) << "the window's line";
  EXPECT_EQ(pixels[static_cast<size_t>(18 * width + width - 1)], 7u)
      << "the window's line to the canvas's right edge";
}

}  // namespace
