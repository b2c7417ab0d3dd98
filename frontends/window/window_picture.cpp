#include "frontends/window/window_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/display/changed_rows.h"
#include "platform/vga.h"

namespace {

constexpr int kPixels = kDisplayWidth * kDisplayHeight;

struct Picture {
  SDL_Window* window = nullptr;
  bool squarePixels = false;
  // Where the picture goes. When the window's surface is not 32 bits a pixel,
  // it is drawn into canvas and copied across.
  SDL_Surface* surface = nullptr;
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  SDL_Surface* canvas = nullptr;
  SDL_Surface* ownCanvas = nullptr;
  SDL_Rect place{};               // the picture's rectangle in the window
  std::vector<int> sourceColumn;  // for each column of place, the display column
  bool wholeWindow = true;        // bars and picture to be drawn afresh
  uint8_t shown[kPixels] = {};    // the colour indices last drawn
  uint8_t shownDac[256 * 3] = {};
  uint8_t indices[kPixels] = {};  // the display as last read from video memory
  DisplayWatch watch;             // what of video memory indices holds
  bool rowsWritten[kDisplayHeight] = {};
  uint8_t dac[256 * 3] = {};
  uint32_t pixelOf[256] = {};  // each colour as a pixel of canvas
};

Picture picture;

// Nearest neighbour by the centre of each window pixel: which of the display's
// size pixels window pixel at shows when they are stretched over shown pixels.
int SourceOf(int at, int size, int shown) {
  return (2 * at + 1) * size / (2 * shown);
}

void PlacePicture(int width, int height) {
  int unitHeight = PictureHeight(1, picture.squarePixels);
  SDL_Rect& place = picture.place;
  if (width * unitHeight <= height * kDisplayWidth) {
    place.w = width;
    place.h = std::max(1, width * unitHeight / kDisplayWidth);
  } else {
    place.h = height;
    place.w = std::max(1, height * kDisplayWidth / unitHeight);
  }
  place.x = (width - place.w) / 2;
  place.y = (height - place.h) / 2;
  picture.sourceColumn.resize(static_cast<size_t>(place.w));
  for (int x = 0; x < place.w; ++x) picture.sourceColumn[x] = SourceOf(x, kDisplayWidth, place.w);
}

// Takes the window's current surface; SDL makes a new one when the size changes.
bool TakeSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(picture.window);
  if (surface == nullptr) return false;
  if (surface == picture.surface && surface->w == picture.surfaceWidth &&
      surface->h == picture.surfaceHeight) {
    return true;
  }
  picture.surfaceWidth = surface->w;
  picture.surfaceHeight = surface->h;
  picture.surface = surface;
  SDL_FreeSurface(picture.ownCanvas);
  picture.ownCanvas = nullptr;
  picture.canvas = surface;
  if (surface->format->BytesPerPixel != 4) {
    picture.ownCanvas =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (picture.ownCanvas == nullptr) return false;
    picture.canvas = picture.ownCanvas;
  }
  PlacePicture(surface->w, surface->h);
  picture.wholeWindow = true;
  return true;
}

// The first row of the picture's rectangle that shows displayRow or a row
// below it: the least y with SourceOf(y, 200, h) >= displayRow.
int FirstWindowRow(int displayRow) {
  int above = displayRow * picture.place.h - kDisplayHeight / 2;
  return above <= 0 ? 0 : (above + kDisplayHeight - 1) / kDisplayHeight;
}

// Each display pixel copies times wide, the common case of a picture a whole
// number of times 320 wide.
template <int copies>
void ScaleRowBy(const uint8_t* in, uint32_t* line) {
  for (int x = 0; x < kDisplayWidth; ++x) {
    uint32_t pixel = picture.pixelOf[in[x]];
    for (int i = 0; i < copies; ++i) line[x * copies + i] = pixel;
  }
}

// One display row as a row of the picture's rectangle, width pixels wide.
void ScaleRow(const uint8_t* in, uint32_t* line, int width, const int* columns) {
  switch (width) {
    case kDisplayWidth:
      return ScaleRowBy<1>(in, line);
    case 2 * kDisplayWidth:
      return ScaleRowBy<2>(in, line);
    case 3 * kDisplayWidth:
      return ScaleRowBy<3>(in, line);
    case 4 * kDisplayWidth:
      return ScaleRowBy<4>(in, line);
    case 5 * kDisplayWidth:
      return ScaleRowBy<5>(in, line);
    case 6 * kDisplayWidth:
      return ScaleRowBy<6>(in, line);
    default:
      break;
  }
  uint32_t pixels[kDisplayWidth];
  for (int x = 0; x < kDisplayWidth; ++x) pixels[x] = picture.pixelOf[in[x]];
  for (int x = 0; x < width; ++x) line[x] = pixels[columns[x]];
}

void DrawDisplayRows(int first, int last) {
  SDL_Surface* canvas = picture.canvas;
  const SDL_Rect& place = picture.place;
  const int* columns = picture.sourceColumn.data();
  const size_t rowBytes = static_cast<size_t>(place.w) * 4;
  int previousRow = -1;
  const uint8_t* scaled = nullptr;  // the window row that shows previousRow
  for (int y = FirstWindowRow(first); y < FirstWindowRow(last + 1); ++y) {
    int row = SourceOf(y, kDisplayHeight, place.h);
    uint8_t* out =
        static_cast<uint8_t*>(canvas->pixels) + (place.y + y) * canvas->pitch + place.x * 4;
    if (row != previousRow) {
      // 32-bit pixels: the canvas is XRGB8888 or the window's own 4-byte format.
      ScaleRow(picture.indices + row * kDisplayWidth, reinterpret_cast<uint32_t*>(out), place.w,
               columns);
      previousRow = row;
      scaled = out;
    } else {
      // The rows that show the same display row copy the one just drawn.
      std::memcpy(out, scaled, rowBytes);
    }
  }
}

}  // namespace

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

bool StartPicture(SDL_Window* window, bool squarePixels, std::string& error) {
  picture.window = window;
  picture.squarePixels = squarePixels;
  picture.surface = nullptr;
  if (!TakeSurface()) {
    error = std::string("cannot draw in the window (SDL: ") + SDL_GetError() + ")";
    return false;
  }
  return true;
}

void InvalidatePicture() {
  // Taking the surface afresh also places the picture for the new size.
  picture.surface = nullptr;
}

void ShowChangedPicture() {
  if (!TakeSurface()) return;  // the window is between sizes; the next frame draws
  // Only the rows whose video memory was written are read again.
  DisplayRowsWritten(picture.watch, picture.rowsWritten);
  for (int y = 0; y < kDisplayHeight; ++y) {
    if (picture.rowsWritten[y]) RenderDisplayRow(y, picture.indices + y * kDisplayWidth);
  }
  bool everyRow = ReadDacChanged(picture.dac, picture.shownDac) || picture.wholeWindow;
  int first = 0;
  int last = kDisplayHeight - 1;
  if (!everyRow &&
      !FindChangedRows(picture.indices, picture.shown, picture.rowsWritten, first, last)) {
    return;  // nothing new to show
  }

  SDL_Surface* canvas = picture.canvas;
  // The colours change only with the DAC or with a new surface, which both
  // redraw every row.
  if (everyRow) {
    for (int colour = 0; colour < 256; ++colour) {
      const uint8_t* rgb = picture.dac + colour * 3;
      picture.pixelOf[colour] = SDL_MapRGB(canvas->format, rgb[0], rgb[1], rgb[2]);
    }
  }
  if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) return;
  if (picture.wholeWindow) SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
  DrawDisplayRows(first, last);
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);

  const SDL_Rect& place = picture.place;
  SDL_Rect band{place.x, place.y + FirstWindowRow(first), place.w,
                FirstWindowRow(last + 1) - FirstWindowRow(first)};
  if (picture.wholeWindow) band = SDL_Rect{0, 0, canvas->w, canvas->h};
  if (picture.ownCanvas != nullptr) {
    SDL_Rect target = band;
    SDL_BlitSurface(picture.ownCanvas, &band, picture.surface, &target);
  }
  SDL_UpdateWindowSurfaceRects(picture.window, &band, 1);
  std::memcpy(picture.shown + first * kDisplayWidth, picture.indices + first * kDisplayWidth,
              static_cast<size_t>(last - first + 1) * kDisplayWidth);
  std::memcpy(picture.shownDac, picture.dac, sizeof picture.dac);
  picture.wholeWindow = false;
}
