#include "frontends/window/text_screen.h"

#include <algorithm>

#include "formats/typography.h"
#include "host/text/code_page_437.h"
#include "host/text/utf8.h"

namespace velmira::window {

using namespace velmira::host;

const uint8_t kTextColours[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

TextScreen::TextScreen(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns * rows)) {}

void TextScreen::LineFeed() {
  if (cursorRow_ + 1 < rows_) {
    ++cursorRow_;
    return;
  }
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), TextCell{});
}

void TextScreen::WriteConsole(std::string_view bytes, std::string_view utf8Tail) {
  for (char32_t c : ConsoleCharacters(bytes, utf8Tail)) {
    if (c == U'\r') {
      cursorColumn_ = 0;
    } else if (c == U'\n') {
      LineFeed();
    } else if (formats::IsCombiningMark(c)) {
      // Takes no column: the letter before it, composed where the font has
      // the composed letter (decomposed Polish text).
      if (cursorColumn_ == 0) continue;
      TextCell& letter = cells_[cursorRow_ * columns_ + cursorColumn_ - 1];
      if (const char32_t composed = formats::PolishLetterComposedOf(letter.c, c)) {
        letter.c = composed;
      }
    } else {
      if (cursorColumn_ == columns_) {
        cursorColumn_ = 0;
        LineFeed();
      }
      cells_[cursorRow_ * columns_ + cursorColumn_++] = TextCell{c, kGrey};
    }
  }
}

void TextScreen::WriteLines(std::string_view utf8, uint8_t colour) {
  if (cursorColumn_ > 0) LineFeed();
  bool first = true;
  for (const std::string& line : WrapText(utf8, columns_)) {
    if (!first) LineFeed();
    first = false;
    Put(0, cursorRow_, line, colour);
    cursorColumn_ = CharacterCount(line);
  }
}

void TextScreen::Put(int column, int row, std::string_view utf8, uint8_t colour) {
  if (row < 0 || row >= rows_) return;
  size_t pos = 0;
  char32_t c = 0;
  while (pos < utf8.size() && column < columns_) {
    if (!ReadUtf8Character(utf8, pos, c)) c = U'\uFFFD';
    if (column >= 0) cells_[row * columns_ + column] = TextCell{c, colour};
    ++column;
  }
}

void TextScreen::ClearRow(int row, uint8_t colour) {
  if (row < 0 || row >= rows_) return;
  std::fill(cells_.begin() + row * columns_, cells_.begin() + (row + 1) * columns_,
            TextCell{U' ', colour});
}

int CharacterCount(std::string_view utf8) {
  size_t pos = 0;
  char32_t c = 0;
  int count = 0;
  while (pos < utf8.size()) {
    ReadUtf8Character(utf8, pos, c);
    ++count;
  }
  return count;
}

std::vector<std::string> WrapText(std::string_view utf8, int width) {
  std::vector<std::string> lines;
  std::string line;
  int lineLength = 0;
  std::string word;
  int wordLength = 0;
  auto endWord = [&] {
    if (wordLength == 0) return;
    if (lineLength > 0 && lineLength + 1 + wordLength > width) {
      lines.push_back(line);
      line.clear();
      lineLength = 0;
    }
    if (lineLength > 0) {
      line += ' ';
      ++lineLength;
    }
    line += word;
    lineLength += wordLength;
    word.clear();
    wordLength = 0;
  };
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t start = pos;
    char32_t c = 0;
    ReadUtf8Character(utf8, pos, c);
    if (c == U' ') {
      endWord();
      continue;
    }
    if (wordLength == width) {
      // A word longer than a line goes on over as many lines as it needs.
      endWord();
    }
    word.append(utf8.substr(start, pos - start));
    ++wordLength;
  }
  endWord();
  if (lineLength > 0 || lines.empty()) lines.push_back(line);
  return lines;
}

void DrawTextScreen(const TextScreen& screen, const ConsoleFont& font, int scale,
                    const uint32_t* colours, uint8_t* pixels, int pitch, int width, int height,
                    int x, int y) {
  const int cellWidth = font.Width() * scale;
  const int cellHeight = font.Height() * scale;
  for (int row = 0; row < screen.Rows(); ++row) {
    for (int py = 0; py < cellHeight; ++py) {
      const int outY = y + row * cellHeight + py;
      if (outY < 0 || outY >= height) continue;
      auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(outY) * pitch);
      for (int column = 0; column < screen.Columns(); ++column) {
        const TextCell& cell = screen.At(column, row);
        const uint32_t ink = colours[cell.colour & 0x0f];
        const uint32_t paper = colours[cell.colour >> 4];
        for (int px = 0; px < cellWidth; ++px) {
          const int outX = x + column * cellWidth + px;
          if (outX < 0 || outX >= width) continue;
          out[outX] = font.Pixel(cell.c, px / scale, py / scale) ? ink : paper;
        }
      }
    }
  }
}

TextPlacement PlaceTextScreen(int columns, int rows, int cellWidth, int cellHeight, int width,
                              int height) {
  const int textWidth = columns * cellWidth;
  const int textHeight = rows * cellHeight;
  TextPlacement placed;
  if (textWidth <= 0 || textHeight <= 0) return placed;
  placed.scale = std::max(1, std::min(width / textWidth, height / textHeight));
  placed.x = std::max(0, (width - textWidth * placed.scale) / 2);
  placed.y = std::max(0, (height - textHeight * placed.scale) / 2);
  placed.lastRowY = placed.y + (rows - 1) * cellHeight * placed.scale;
  if (height < textHeight) placed.lastRowY = std::max(0, height - cellHeight);
  return placed;
}

void DrawPlacedTextScreen(const TextScreen& screen, const ConsoleFont& font,
                          const TextPlacement& placed, const uint32_t* colours, uint8_t* pixels,
                          int pitch, int width, int height) {
  if (screen.Rows() == 0) return;
  DrawTextScreen(screen, font, placed.scale, colours, pixels, pitch, width,
                 std::min(height, placed.lastRowY), placed.x, placed.y);
  TextScreen last(screen.Columns(), 1);
  for (int column = 0; column < screen.Columns(); ++column) {
    last.Set(column, 0, screen.At(column, screen.Rows() - 1));
  }
  DrawTextScreen(last, font, placed.scale, colours, pixels, pitch, width, height, placed.x,
                 placed.lastRowY);
}

}  // namespace velmira::window
