#include "frontends/window/window_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/display/changed_rows.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/vga.h"

namespace velmira::window {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

// Nearest neighbour by the centre of each window pixel: which of the display's
// size pixels window pixel at shows when they are stretched over shown pixels.
int SourceOf(int at, int size, int shown) {
  return (2 * at + 1) * size / (2 * shown);
}

// The smallest rectangle that holds both.
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both;
  SDL_UnionRect(&a, &b, &both);
  return both;
}

}  // namespace

void WindowPicture::Place(int width, int height) {
  int unitHeight = PictureHeight(1, squarePixels_);
  SDL_Rect& place = place_;
  if (width * unitHeight <= height * kDisplayWidth) {
    place.w = width;
    place.h = std::max(1, width * unitHeight / kDisplayWidth);
  } else {
    place.h = height;
    place.w = std::max(1, height * kDisplayWidth / unitHeight);
  }
  place.x = (width - place.w) / 2;
  place.y = (height - place.h) / 2;
  sourceColumn_.resize(static_cast<size_t>(place.w));
  for (int x = 0; x < place.w; ++x) sourceColumn_[x] = SourceOf(x, kDisplayWidth, place.w);
}

// Takes the window's current surface; SDL makes a new one when the size changes.
bool WindowPicture::TakeSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  if (surface == surface_ && surface->w == surfaceWidth_ && surface->h == surfaceHeight_) {
    return true;
  }
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  surface_ = surface;
  SDL_FreeSurface(ownCanvas_);
  ownCanvas_ = nullptr;
  canvas_ = surface;
  if (surface->format->BytesPerPixel != 4) {
    ownCanvas_ =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (ownCanvas_ == nullptr) return false;
    canvas_ = ownCanvas_;
  }
  Place(surface->w, surface->h);
  wholeWindow_ = true;
  return true;
}

// The first row of the picture's rectangle that shows displayRow or a row
// below it: the least y with SourceOf(y, 200, h) >= displayRow.
int WindowPicture::FirstWindowRow(int displayRow) const {
  int above = displayRow * place_.h - kDisplayHeight / 2;
  return above <= 0 ? 0 : (above + kDisplayHeight - 1) / kDisplayHeight;
}

// The first column of the picture's rectangle that shows displayColumn or
// one right of it, as FirstWindowRow.
int WindowPicture::FirstWindowColumn(int displayColumn) const {
  int before = displayColumn * place_.w - kDisplayWidth / 2;
  return before <= 0 ? 0 : (before + kDisplayWidth - 1) / kDisplayWidth;
}

// Display columns [left, right] each copies times wide, the common case of a
// picture a whole number of times 320 wide; line is the whole row.
template <int copies>
void WindowPicture::ScaleRowBy(const uint8_t* in, uint32_t* line, int left, int right) const {
  int x = left;
#if defined(__SSE2__)
  // Four display pixels at a time, spread into copies stores of four window
  // pixels: most of the time goes on writing the window's rows.
  if constexpr (copies >= 2 && copies <= 4) {
    for (; x + 3 <= right; x += 4) {
      const __m128i four = _mm_setr_epi32(
          static_cast<int>(pixelOf_[in[x]]), static_cast<int>(pixelOf_[in[x + 1]]),
          static_cast<int>(pixelOf_[in[x + 2]]), static_cast<int>(pixelOf_[in[x + 3]]));
      auto* out = reinterpret_cast<__m128i*>(line + x * copies);
      if constexpr (copies == 2) {
        _mm_storeu_si128(out, _mm_unpacklo_epi32(four, four));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(four, four));
      } else if constexpr (copies == 3) {
        _mm_storeu_si128(out, _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 0, 0, 0)));
        _mm_storeu_si128(out + 1, _mm_shuffle_epi32(four, _MM_SHUFFLE(2, 2, 1, 1)));
        _mm_storeu_si128(out + 2, _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 3, 3, 2)));
      } else {
        _mm_storeu_si128(out, _mm_shuffle_epi32(four, _MM_SHUFFLE(0, 0, 0, 0)));
        _mm_storeu_si128(out + 1, _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 1, 1, 1)));
        _mm_storeu_si128(out + 2, _mm_shuffle_epi32(four, _MM_SHUFFLE(2, 2, 2, 2)));
        _mm_storeu_si128(out + 3, _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 3, 3, 3)));
      }
    }
  }
#endif
  for (; x <= right; ++x) {
    uint32_t pixel = pixelOf_[in[x]];
    for (int i = 0; i < copies; ++i) line[x * copies + i] = pixel;
  }
}

// Columns [from, to) of one display row as a row of the picture's rectangle,
// line the whole row; they show display columns [left, right].
void WindowPicture::ScaleRow(const uint8_t* in, uint32_t* line, int from, int to, int left,
                             int right) const {
  switch (place_.w) {
    case kDisplayWidth:
      return ScaleRowBy<1>(in, line, left, right);
    case 2 * kDisplayWidth:
      return ScaleRowBy<2>(in, line, left, right);
    case 3 * kDisplayWidth:
      return ScaleRowBy<3>(in, line, left, right);
    case 4 * kDisplayWidth:
      return ScaleRowBy<4>(in, line, left, right);
    case 5 * kDisplayWidth:
      return ScaleRowBy<5>(in, line, left, right);
    case 6 * kDisplayWidth:
      return ScaleRowBy<6>(in, line, left, right);
    default:
      break;
  }
  uint32_t pixels[kDisplayWidth];
  for (int x = left; x <= right; ++x) pixels[x] = pixelOf_[in[x]];
  const int* columns = sourceColumn_.data();
  for (int x = from; x < to; ++x) line[x] = pixels[columns[x]];
}

// How far display row's columns [left, right] now stand to the right of the
// same pixels as shown (negative: to the left), as a wave or a scroll moves
// them sideways; 0 when they are no such move of what is shown.
int WindowPicture::ShownShift(int row, int left, int right) const {
  constexpr int kMostShift = 16;
  const uint8_t* now = indices_ + row * kDisplayWidth;
  const uint8_t* was = shown_ + row * kDisplayWidth;
  const auto count = static_cast<size_t>(right - left + 1);
  for (int distance = 1; distance <= kMostShift; ++distance) {
    for (const int shift : {distance, -distance}) {
      if (left - shift < 0 || right - shift >= kDisplayWidth) continue;
      // One pixel first: most distances fail on it.
      if (now[left] != was[left - shift]) continue;
      if (std::memcmp(now + left, was + left - shift, count) == 0) return shift;
    }
  }
  return 0;
}

// Display columns [left, right] of display row into the canvas: into the
// first window row that shows it, copied into the others. When moved (the
// canvas holds shown_ and nothing over it, at a whole number of window
// pixels a display pixel), pixels shown in that row already are moved along
// it, which costs less than looking up and spreading their colours again.
void WindowPicture::DrawRun(int row, int left, int right, bool moved) {
  const int from = FirstWindowColumn(left);
  const int to = FirstWindowColumn(right + 1);
  const int top = FirstWindowRow(row);
  const int bottom = FirstWindowRow(row + 1);
  if (from >= to || top >= bottom) return;  // a picture under 320 x 200 leaves some out
  SDL_Surface* canvas = canvas_;
  uint8_t* scaled =
      static_cast<uint8_t*>(canvas->pixels) + (place_.y + top) * canvas->pitch + place_.x * 4;
  const size_t bytes = static_cast<size_t>(to - from) * 4;
  const int shift = moved ? ShownShift(row, left, right) : 0;
  if (shift != 0) {
    // The columns as shown further along the same window row: moved, not
    // scaled again.
    const int copies = place_.w / kDisplayWidth;
    std::memmove(scaled + from * 4, scaled + (from - shift * copies) * 4, bytes);
  } else {
    // 32-bit pixels: the canvas is XRGB8888 or the window's own 4-byte format.
    ScaleRow(indices_ + row * kDisplayWidth, reinterpret_cast<uint32_t*>(scaled), from, to, left,
             right);
  }
  for (int y = top + 1; y < bottom; ++y) {
    std::memcpy(scaled + (y - top) * canvas->pitch + from * 4, scaled + from * 4, bytes);
  }
}

// Display rows [first, last] into the canvas: every pixel of each when
// everyPixel, else each row only from its own first to its own last column
// that differs from what was shown (changedLeft_, changedRight_), and not at
// all when none does: the canvas still holds the rest as drawn, and writing
// the window's memory is what costs most.
void WindowPicture::DrawDisplayRows(int first, int last, bool everyPixel) {
  const bool moved = !everyPixel && overlay_.empty() && place_.w % kDisplayWidth == 0;
  for (int row = first; row <= last; ++row) {
    if (everyPixel) {
      DrawRun(row, 0, kDisplayWidth - 1, false);
    } else if (changedLeft_[row] <= changedRight_[row]) {
      DrawRun(row, changedLeft_[row], changedRight_[row], moved);
    }
  }
}

int PictureWidth(int n) {
  return n * kDisplayWidth;
}

int PictureHeight(int n, bool squarePixels) {
  return n * (squarePixels ? kDisplayHeight : 240);
}

int LargestScaleWithin(int width, int height, bool squarePixels) {
  int n = 1;
  while (PictureWidth(n + 1) <= width && PictureHeight(n + 1, squarePixels) <= height) ++n;
  return n;
}

int FittingScale(const SDL_Rect& usable, bool squarePixels) {
  // Room for the window's frame and a little desktop around it.
  return LargestScaleWithin(usable.w * 9 / 10, usable.h * 9 / 10, squarePixels);
}

WindowPicture::~WindowPicture() {
  SDL_FreeSurface(ownCanvas_);
}

bool WindowPicture::Start(SDL_Window* window, bool squarePixels, std::string& error) {
  window_ = window;
  squarePixels_ = squarePixels;
  surface_ = nullptr;
  if (!TakeSurface()) {
    error = host::Format(host::Tr("cannot draw in the window (SDL: %s)"), SDL_GetError());
    return false;
  }
  return true;
}

void WindowPicture::Invalidate() {
  // Taking the surface afresh also places the picture for the new size.
  surface_ = nullptr;
}

bool WindowPicture::DisplayPoint(int windowX, int windowY, int& x, int& y) const {
  const int across = windowX - place_.x;
  const int down = windowY - place_.y;
  if (across < 0 || down < 0 || across >= place_.w || down >= place_.h) return false;
  x = SourceOf(across, kDisplayWidth, place_.w);
  y = SourceOf(down, kDisplayHeight, place_.h);
  return true;
}

void WindowPicture::ShowChanged() {
  if (!TakeSurface()) return;  // the window is between sizes; the next frame draws
  // Only the rows whose video memory was written are read again.
  DisplayRowsWritten(watch_, rowsWritten_);
  for (int y = 0; y < kDisplayHeight; ++y) {
    if (rowsWritten_[y]) RenderDisplayRow(y, indices_ + y * kDisplayWidth);
  }
  bool everyRow = ReadDacChanged(dac_, shownDac_, dacSeen_) || wholeWindow_;
  int first = 0;
  int last = kDisplayHeight - 1;
  int left = 0;
  int right = kDisplayWidth - 1;
  if (!everyRow) {
    // Only the rows and the columns that changed are drawn and sent: the
    // band round every row's own changed columns.
    first = kDisplayHeight;
    last = -1;
    left = kDisplayWidth;
    right = -1;
    for (int y = 0; y < kDisplayHeight; ++y) {
      int rowLeft = 0;
      int rowRight = -1;
      if (rowsWritten_[y]) {
        const int at = y * kDisplayWidth;
        FindChangedRowColumns(indices_ + at, shown_ + at, rowLeft, rowRight);
      }
      changedLeft_[y] = static_cast<int16_t>(rowLeft);
      changedRight_[y] = static_cast<int16_t>(rowRight);
      if (rowLeft > rowRight) continue;
      first = std::min(first, y);
      last = y;
      left = std::min(left, rowLeft);
      right = std::max(right, rowRight);
    }
    if (last < 0) return;  // nothing new
  }

  SDL_Surface* canvas = canvas_;
  // The colours change only with the DAC or with a new surface, which both
  // redraw every row.
  if (everyRow) {
    for (int colour = 0; colour < 256; ++colour) {
      const uint8_t* rgb = dac_ + colour * 3;
      pixelOf_[colour] = SDL_MapRGB(canvas->format, rgb[0], rgb[1], rgb[2]);
    }
  }
  if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) return;
  if (wholeWindow_) SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
  DrawDisplayRows(first, last, everyRow);
  const SDL_Rect& place = place_;
  SDL_Rect band{place.x + FirstWindowColumn(left), place.y + FirstWindowRow(first),
                FirstWindowColumn(right + 1) - FirstWindowColumn(left),
                FirstWindowRow(last + 1) - FirstWindowRow(first)};
  DrawOverlay(band);
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);

  if (wholeWindow_) band = SDL_Rect{0, 0, canvas->w, canvas->h};
  if (ownCanvas_ != nullptr) {
    SDL_Rect target = band;
    SDL_BlitSurface(ownCanvas_, &band, surface_, &target);
  }
  SDL_UpdateWindowSurfaceRects(window_, &band, 1);
  std::memcpy(shown_ + first * kDisplayWidth, indices_ + first * kDisplayWidth,
              static_cast<size_t>(last - first + 1) * kDisplayWidth);
  std::memcpy(shownDac_, dac_, sizeof dac_);
  wholeWindow_ = false;
}

void WindowPicture::MapTextColours(uint32_t* colours) const {
  for (int i = 0; i < 16; ++i) {
    colours[i] =
        SDL_MapRGB(canvas_->format, kTextColours[i][0], kTextColours[i][1], kTextColours[i][2]);
  }
}

namespace {

// One font pixel a window pixel up to a 480-row picture, then larger.
int OverlayScale(const SDL_Rect& place) {
  return std::max(1, place.h / 480);
}

}  // namespace

// The boxes as text screens for the picture's place: a line too long for
// it wraps.
void WindowPicture::LayOutOverlay() {
  boxes_.clear();
  const int fontWidth = std::max(1, WindowFont().Width());
  const int columns = std::max(12, place_.w / (fontWidth * OverlayScale(place_)) - 2);
  for (const OverlayBox& box : overlay_) {
    std::vector<std::string> lines;
    for (const std::string& text : box.texts) {
      if (CharacterCount(text) <= columns - 2) {
        lines.push_back(text);  // as written, its spaces and all
        continue;
      }
      for (const std::string& line : WrapText(text, columns - 2)) lines.push_back(line);
    }
    int width = 0;
    for (const std::string& line : lines) width = std::max(width, CharacterCount(line));
    TextScreen text(width + 2, static_cast<int>(lines.size()));
    for (int row = 0; row < text.Rows(); ++row) {
      text.ClearRow(row, kMessageBox);
      text.Put(1, row, lines[row], kMessageBox);
    }
    boxes_.push_back(std::move(text));
  }
}

// The boxes over the picture, drawn again after the rows under them; band
// grows to hold them.
void WindowPicture::DrawOverlay(SDL_Rect& band) {
  const ConsoleFont& font = WindowFont();
  if (overlay_.empty() || !font.Loaded()) return;
  uint32_t colours[16];
  MapTextColours(colours);
  const int scale = OverlayScale(place_);
  const int margin = font.Width() * scale;
  LayOutOverlay();
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const OverlayBox& box = overlay_[i];
    const TextScreen& text = boxes_[i];
    const int width = text.Columns() * font.Width() * scale;
    const int height = text.Rows() * font.Height() * scale;
    int x = place_.x + margin;
    int y = place_.y + place_.h - margin - height;
    if (box.centred) {
      x = place_.x + (place_.w - width) / 2;
      y = place_.y + (place_.h - height) / 2;
    }
    x = std::max(x, 0);
    y = std::max(y, 0);
    DrawTextScreen(text, font, scale, colours, static_cast<uint8_t*>(canvas_->pixels),
                   canvas_->pitch, canvas_->w, canvas_->h, x, y);
    SDL_Rect drawn{x, y, std::min(width, canvas_->w - x), std::min(height, canvas_->h - y)};
    band = band.h > 0 ? Union(band, drawn) : drawn;
  }
}

void WindowPicture::SetOverlay(std::vector<OverlayBox> boxes) {
  if (boxes.empty() && overlay_.empty()) return;
  overlay_ = std::move(boxes);
  Invalidate();
}

int WindowPicture::TextWidth(const TextScreen& screen) {
  return screen.Columns() * std::max(WindowFont().Width(), 8);
}

int WindowPicture::TextHeight(const TextScreen& screen) {
  return screen.Rows() * std::max(WindowFont().Height(), 16);
}

void WindowPicture::ShowText(const TextScreen& screen) {
  Invalidate();
  if (!TakeSurface()) return;
  SDL_Surface* canvas = canvas_;
  if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) return;
  SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
  const ConsoleFont& font = WindowFont();
  if (font.Loaded()) {
    uint32_t colours[16];
    MapTextColours(colours);
    const TextPlacement placed = PlaceTextScreen(screen.Columns(), screen.Rows(), font.Width(),
                                                 font.Height(), canvas->w, canvas->h);
    DrawPlacedTextScreen(screen, font, placed, colours, static_cast<uint8_t*>(canvas->pixels),
                         canvas->pitch, canvas->w, canvas->h);
  }
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
  SDL_Rect whole{0, 0, canvas->w, canvas->h};
  if (ownCanvas_ != nullptr) {
    SDL_Rect target = whole;
    SDL_BlitSurface(ownCanvas_, &whole, surface_, &target);
  }
  SDL_UpdateWindowSurfaceRects(window_, &whole, 1);
  // The display is drawn whole again when it comes back.
  surface_ = nullptr;
}

}  // namespace velmira::window
