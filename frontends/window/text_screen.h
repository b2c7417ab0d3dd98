// Text the window draws itself in its console font: the text screen (80 x 25
// as DOS left it, and the problems before the magazine starts) and the
// boxes of its messages over the picture. Never part of the emulated display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/window/console_font.h"

namespace velmira::window {

// The sixteen colours of the PC's text mode; a cell's colour is foreground in
// the low four bits and background in the high four, as in text mode.
constexpr uint8_t kGrey = 0x07;
constexpr uint8_t kWhite = 0x0f;
constexpr uint8_t kYellow = 0x0e;
constexpr uint8_t kHostLine = 0x70;    // black on grey: the window's own line
constexpr uint8_t kMessageBox = 0x1f;  // white on blue
extern const uint8_t kTextColours[16][3];

struct TextCell {
  char32_t c = U' ';
  uint8_t colour = kGrey;
};

class TextScreen {
 public:
  TextScreen(int columns, int rows);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  const TextCell& At(int column, int row) const { return cells_[row * columns_ + column]; }
  void Set(int column, int row, const TextCell& cell) { cells_[row * columns_ + column] = cell; }

  // As the DOS console writes bytes (code page 437) from the cursor on:
  // carriage return to column 0, line feed a row down, scrolling up at the
  // bottom; a full row wraps to the next. An ending utf8Tail (the issue's
  // farewell) shows as the UTF-8 it is, a combining mark joined to its
  // letter, as standard output shows it.
  void WriteConsole(std::string_view bytes, std::string_view utf8Tail = {});
  // UTF-8 text from the start of the row after the cursor's (its own row when
  // the cursor is at its start), wrapped at spaces and scrolling as the
  // console does.
  void WriteLines(std::string_view utf8, uint8_t colour);
  // UTF-8 text at (column, row), cut at the right edge.
  void Put(int column, int row, std::string_view utf8, uint8_t colour);
  // Every cell of row in colour, blank.
  void ClearRow(int row, uint8_t colour);

 private:
  void LineFeed();

  int columns_;
  int rows_;
  std::vector<TextCell> cells_;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
};

// text as lines of at most width characters, broken at spaces where it can
// and inside a word only when the word is longer than a line.
std::vector<std::string> WrapText(std::string_view utf8, int width);

// The number of characters of UTF-8 text.
int CharacterCount(std::string_view utf8);

// screen drawn in font, each font pixel scale x scale: into pixels, a 32-bit
// canvas width pixels wide (row after row, pitch bytes apart), its top-left
// at (x, y); the colours are the canvas's own pixel values of kTextColours.
// Clipped to the canvas's width x height.
void DrawTextScreen(const TextScreen& screen, const ConsoleFont& font, int scale,
                    const uint32_t* colours, uint8_t* pixels, int pitch, int width, int height,
                    int x, int y);

// Where a screen of columns x rows cells, each cellWidth x cellHeight font
// pixels, goes on a canvas of width x height: at the largest whole scale that
// fits, in the middle. On a canvas smaller than the screen at one font pixel
// a pixel (a window manager that sizes windows itself), from the left or the
// top along the side too short, so that the lines' starts show and not the
// blank middle, and with the last row (the window's line, which says what the
// keys do) at the canvas's foot when its height is too short.
struct TextPlacement {
  int scale = 1;
  int x = 0;
  int y = 0;
  int lastRowY = 0;  // the top of the last row
};
TextPlacement PlaceTextScreen(int columns, int rows, int cellWidth, int cellHeight, int width,
                              int height);

// screen drawn as DrawTextScreen does, where placed: the rows above the last
// cut above it.
void DrawPlacedTextScreen(const TextScreen& screen, const ConsoleFont& font,
                          const TextPlacement& placed, const uint32_t* colours, uint8_t* pixels,
                          int pitch, int width, int height);

}  // namespace velmira::window
