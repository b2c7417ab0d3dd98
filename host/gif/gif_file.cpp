#include "host/gif/gif_file.h"

#include <gif_lib.h>

#include <algorithm>

#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::host {

namespace {

// The writer giflib calls; a failure notes why in the file.
int WriteToFile(GifFileType* writer, const GifByteType* bytes, int count) {
  auto* gif = static_cast<GifFile*>(writer->UserData);
  if (!WriteOutput(gif->out, bytes, static_cast<size_t>(count), gif->writeError)) return 0;
  return count;
}

int AppendToBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}

// giflib's writer, pointed at gif where it is now (a GifFile may be moved).
GifFileType* Writer(GifFile& gif) {
  auto* writer = static_cast<GifFileType*>(gif.gif);
  if (writer) writer->UserData = &gif;
  return writer;
}

// An owned giflib colour map of 256 entries.
struct ColourMap {
  explicit ColourMap(const std::vector<uint8_t>& palette) {
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
      colours[i] = GifColorType{palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    }
    map = GifMakeMapObject(256, colours);
  }
  ~ColourMap() { GifFreeMapObject(map); }
  ColourMap(const ColourMap&) = delete;
  ColourMap& operator=(const ColourMap&) = delete;
  ColorMapObject* map = nullptr;
};

struct Rectangle {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The image descriptor, local colour table (when given) and compressed pixels
// of one frame, as giflib encodes them. giflib writes whole files only, so
// the frame is encoded as the one image of a file in memory and cut out of it.
bool EncodeImage(const GifFile& gif, const Rectangle& area, std::vector<uint8_t>& pixels,
                 const ColourMap* local, std::vector<uint8_t>& image) {
  std::vector<uint8_t> bytes;
  int error = 0;
  GifFileType* memory = EGifOpen(&bytes, AppendToBytes, &error);
  if (!memory) return false;
  // The file's own colour table stands in for the real file's; it is not cut out.
  ColourMap global(gif.globalPalette);
  bool encoded = EGifPutScreenDesc(memory, gif.width, gif.height, 8, 0, global.map) == GIF_OK;
  const size_t start = bytes.size();
  encoded = encoded && EGifPutImageDesc(memory, area.left, area.top, area.width, area.height, false,
                                        local ? local->map : nullptr) == GIF_OK;
  for (int y = 0; y < area.height && encoded; ++y) {
    encoded =
        EGifPutLine(memory, &pixels[static_cast<size_t>(y) * area.width], area.width) == GIF_OK;
  }
  if (encoded) image.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  EGifCloseFile(memory, &error);
  return encoded;
}

std::vector<uint32_t> Colours(const GifPicture& picture) {
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    const uint8_t* entry = &picture.palette[static_cast<size_t>(i) * 3];
    colours[i] = (uint32_t{entry[0]} << 16) | (uint32_t{entry[1]} << 8) | entry[2];
  }
  std::vector<uint32_t> shown(picture.indices.size());
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = colours[picture.indices[i]];
  return shown;
}

// The smallest rectangle holding every pixel whose colour changes; a single
// pixel at the corner when none does, since a frame cannot be empty.
Rectangle ChangedArea(const GifFile& gif, const std::vector<uint32_t>& next) {
  int left = gif.width, right = -1, top = gif.height, bottom = -1;
  for (int y = 0; y < gif.height; ++y) {
    const uint32_t* was = &gif.shown[static_cast<size_t>(y) * gif.width];
    const uint32_t* now = &next[static_cast<size_t>(y) * gif.width];
    int first = 0;
    while (first < gif.width && was[first] == now[first]) ++first;
    if (first == gif.width) continue;
    int last = gif.width - 1;
    while (was[last] == now[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) return Rectangle{0, 0, 1, 1};
  return Rectangle{left, top, right - left + 1, bottom - top + 1};
}

void CloseWriter(GifFile& gif) {
  if (gif.gif) {
    int error = 0;
    EGifCloseFile(Writer(gif), &error);
    gif.gif = nullptr;
  }
}

bool Fail(GifFile& gif, std::string& error) {
  error = gif.writeError.empty()
              ? Format(Tr("cannot write %s: out of memory"), gif.out.name.c_str())
              : gif.writeError;
  AbandonGif(gif);
  return false;
}

}  // namespace

bool OpenGif(GifFile& gif, const std::string& path, int width, int height,
             const std::vector<uint8_t>& palette, std::string& error) {
  gif = GifFile{};
  gif.path = path;
  gif.width = width;
  gif.height = height;
  gif.globalPalette = palette;
  if (!OpenOutput(path, gif.out, error)) return false;
  int code = 0;
  GifFileType* writer = EGifOpen(&gif, WriteToFile, &code);
  gif.gif = writer;
  if (!writer) return Fail(gif, error);
  EGifSetGifVersion(writer, true);
  ColourMap global(palette);
  // The application extension that makes viewers loop the animation.
  static const uint8_t kLoopForever[3] = {1, 0, 0};
  if (EGifPutScreenDesc(writer, width, height, 8, 0, global.map) != GIF_OK ||
      EGifPutExtensionLeader(writer, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(writer, 11, "NETSCAPE2.0") != GIF_OK ||
      EGifPutExtensionBlock(writer, 3, kLoopForever) != GIF_OK ||
      EGifPutExtensionTrailer(writer) != GIF_OK) {
    return Fail(gif, error);
  }
  return true;
}

bool PutGifFrame(GifFile& gif, const GifPicture& picture, int delay, std::string& error) {
  std::vector<uint32_t> next = Colours(picture);
  const Rectangle area =
      gif.frames == 0 ? Rectangle{0, 0, gif.width, gif.height} : ChangedArea(gif, next);
  const size_t count = static_cast<size_t>(area.width) * area.height;
  std::vector<uint8_t> opaque(count);
  std::vector<bool> unchanged(count);
  bool anyUnchanged = false;
  bool used[256] = {};
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const size_t from = static_cast<size_t>(area.top + y) * gif.width + area.left + x;
      const size_t to = static_cast<size_t>(y) * area.width + x;
      opaque[to] = picture.indices[from];
      unchanged[to] = gif.frames > 0 && gif.shown[from] == next[from];
      anyUnchanged = anyUnchanged || unchanged[to];
      if (!unchanged[to]) used[opaque[to]] = true;
    }
  }
  const bool samePalette = picture.palette == gif.globalPalette;
  ColourMap local(picture.palette);
  const ColourMap* map = samePalette ? nullptr : &local;

  std::vector<uint8_t> image;
  // An encoding in memory fails only when memory runs out (writeError "").
  if (!EncodeImage(gif, area, opaque, map, image)) return Fail(gif, error);
  int transparent = NO_TRANSPARENT_COLOR;
  // Unchanged pixels may show through as one index that no changed pixel
  // uses, when there is one and the frame comes out smaller for it.
  int spare = 0;
  while (spare < 256 && used[spare]) ++spare;
  if (anyUnchanged && spare < 256) {
    std::vector<uint8_t> see = opaque;
    for (size_t i = 0; i < count; ++i) {
      if (unchanged[i]) see[i] = static_cast<uint8_t>(spare);
    }
    std::vector<uint8_t> seeThrough;
    if (!EncodeImage(gif, area, see, map, seeThrough)) return Fail(gif, error);
    if (seeThrough.size() < image.size()) {
      image.swap(seeThrough);
      transparent = spare;
    }
  }

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = transparent;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(Writer(gif), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
          GIF_OK ||
      !WriteOutput(gif.out, image.data(), image.size(), gif.writeError)) {
    return Fail(gif, error);
  }
  gif.shown.swap(next);
  ++gif.frames;
  return true;
}

bool CloseGif(GifFile& gif, std::string& error, std::string* written) {
  int code = 0;
  const int closed = EGifCloseFile(Writer(gif), &code);  // writes the trailer
  gif.gif = nullptr;
  if (closed != GIF_OK) return Fail(gif, error);
  const std::string name = gif.out.name;
  const bool finished = FinishOutput(gif.out, error);
  gif = GifFile{};
  if (finished && written) *written = name;
  return finished;
}

void AbandonGif(GifFile& gif) {
  AbandonOutput(gif.out);  // first, so that giflib's trailer goes nowhere
  CloseWriter(gif);
  gif = GifFile{};
}

}  // namespace velmira::host
