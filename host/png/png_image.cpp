#include "host/png/png_image.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "host/files/file_bytes.h"
#include "host/files/output_file.h"
#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::host {

namespace {

// A damaged header may claim any size up to libpng's limit of a million rows
// and columns; nothing we read comes near this many pixels.
constexpr uint32_t kLongestSide = 4096;
constexpr uint64_t kMostPixels = uint64_t{kLongestSide} * kLongestSide;
// No chunk but the picture's data (read as it streams) needs more memory
// than this: a 320 x 200 picture is 512,000 bytes even as 16-bit RGBA, and
// a text or colour profile of a picture is smaller than the picture. libpng
// would otherwise allocate what a damaged chunk claims (up to 2 GiB) before
// it finds the file too short.
constexpr png_alloc_size_t kLargestChunk = 1024 * 1024;

bool SizeIsReadable(uint32_t width, uint32_t height, std::string& error) {
  if (uint64_t{width} * height <= kMostPixels) return true;
  error = Format(Tr("%u x %u pixels is too large a picture"), width, height);
  return false;
}

// The file's bytes as libpng reads them; reading past their end is an error,
// as a short read of a file is.
struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep into, size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->at) png_error(png, "Read Error");
  std::memcpy(into, reader->data + reader->at, count);
  reader->at += count;
}

// libpng's own words go nowhere: the message that names the file says it.
// What it was is kept for that message (a fixed buffer: the jump runs no
// destructors).
struct PngFailure {
  char text[128] = {};
};

void QuietError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  if (failure && message) std::snprintf(failure->text, sizeof failure->text, "%s", message);
  png_longjmp(png, 1);
}

// Why a file libpng gave up on is refused, in words.
std::string Unreadable(const PngFailure& failure, bool atEnd) {
  if (std::strstr(failure.text, "exceeds user limit")) {
    return Format(Tr("too large a picture (more than %u pixels a side)"), kLongestSide);
  }
  if (std::strstr(failure.text, "chunk data is too large") ||
      std::strstr(failure.text, "insufficient memory to read chunk")) {
    return Tr("not a readable PNG file (a chunk larger than any picture needs)");
  }
  return atEnd ? Tr("truncated PNG file (it ends before its IEND chunk)")
               : Tr("not a readable PNG file");
}
// A chunk or side over our limits is only a warning to libpng (which would
// then read the chunk anyway): here it ends the reading as an error does.
void QuietWarning(png_structp png, png_const_charp message) {
  if (message && (std::strstr(message, "chunk data is too large") ||
                  std::strstr(message, "exceeds user limit"))) {
    QuietError(png, message);
  }
}

// Encoded once, into room for the largest PNG the picture can make; only
// should that bound fall short is it encoded again, into the size libpng
// then gives. (Asking for the size first would encode every picture twice.)
bool EncodePng(png_image& image, const uint8_t* pixels, int stride, const uint8_t* palette,
               std::vector<uint8_t>& bytes, std::string& error) {
  bytes.resize(PNG_IMAGE_PNG_SIZE_MAX(image));
  png_alloc_size_t size = bytes.size();
  bool encoded = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, stride, palette);
  if (!encoded && size > bytes.size()) {
    bytes.resize(size);
    encoded = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, stride, palette);
  }
  bytes.resize(encoded ? size : 0);
  if (!encoded) error = Format(Tr("cannot make a PNG (%s)"), image.message);
  png_image_free(&image);
  return encoded;
}

}  // namespace

bool EncodePngRgb(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& bytes,
                  std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  return EncodePng(image, rgb, width * 3, nullptr, bytes, error);
}

bool EncodePngIndexed(int width, int height, const uint8_t* indices, const uint8_t* palette,
                      std::vector<uint8_t>& bytes, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  // Fixed, so palette must hold 768 bytes however few colours the picture uses.
  image.colormap_entries = 256;
  return EncodePng(image, indices, width, palette, bytes, error);
}

bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error, std::string* written) {
  std::vector<uint8_t> bytes;
  // A failed encoding stops here, before any output is begun.
  return EncodePngRgb(width, height, rgb, bytes, error) &&
         WriteOutputWhole(path, bytes.data(), bytes.size(), error, written);
}

bool WritePngIndexed(const std::string& path, int width, int height, const uint8_t* indices,
                     const uint8_t* palette, std::string& error, std::string* written) {
  std::vector<uint8_t> bytes;
  return EncodePngIndexed(width, height, indices, palette, bytes, error) &&
         WriteOutputWhole(path, bytes.data(), bytes.size(), error, written);
}

bool DecodePng(const std::vector<uint8_t>& bytes, PngImage& out, std::string& error) {
  out = PngImage{};
  // The palette and indices of an indexed file come through libpng's full
  // interface; the RGB picture through its simplified one.
  {
    PngFailure failure;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, QuietError, QuietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
      png_destroy_read_struct(&png, &info, nullptr);
      error = Tr("out of memory reading PNG");
      return false;
    }
    MemoryReader reader{bytes.data(), bytes.size(), 0};
    // The row that the rows of a file that is not indexed are read into.
    std::vector<uint8_t> scratch;
    // libpng reports errors by longjmp back here, which runs no destructors:
    // nothing that owns memory may be made between here and the last call.
    volatile bool atEnd = false;
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_read_struct(&png, &info, nullptr);
      error = Unreadable(failure, atEnd);
      return false;
    }
    // Refused at the header that claims too much, before any is allocated.
    png_set_user_limits(png, kLongestSide, kLongestSide);
    png_set_chunk_malloc_max(png, kLargestChunk);
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    if (!SizeIsReadable(png_get_image_width(png, info), png_get_image_height(png, info), error)) {
      png_destroy_read_struct(&png, &info, nullptr);
      return false;
    }
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (indexed) {
      png_colorp colours = nullptr;
      int count = 0;
      png_get_PLTE(png, info, &colours, &count);
      png_set_packing(png);  // 1, 2 and 4-bit indices as one byte each
      out.indexed = true;
      out.palette.resize(static_cast<size_t>(count) * 3);
      for (int i = 0; i < count; ++i) {
        out.palette[i * 3] = colours[i].red;
        out.palette[i * 3 + 1] = colours[i].green;
        out.palette[i * 3 + 2] = colours[i].blue;
      }
      out.indices.resize(static_cast<size_t>(width) * height);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Every row is read, of any file, so that its end is read too.
    if (!indexed) scratch.resize(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < height; ++y) {
        png_read_row(png, indexed ? &out.indices[static_cast<size_t>(y) * width] : scratch.data(),
                     nullptr);
      }
    }
    atEnd = true;
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = Format(Tr("not a readable PNG file (%s)"), image.message);
    png_image_free(&image);
    return false;
  }
  if (!SizeIsReadable(image.width, image.height, error)) {
    png_image_free(&image);
    return false;
  }
  const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, out.rgb.data(), 0, nullptr)) {
    error = Format(Tr("damaged PNG file (%s)"), image.message);
    png_image_free(&image);
    return false;
  }
  // The opacity, read again as RGBA, for the tools to tell of transparency.
  if (hasAlpha) {
    png_image again{};
    again.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> rgba;
    if (png_image_begin_read_from_memory(&again, bytes.data(), bytes.size())) {
      again.format = PNG_FORMAT_RGBA;
      rgba.resize(PNG_IMAGE_SIZE(again));
      if (!png_image_finish_read(&again, nullptr, rgba.data(), 0, nullptr)) rgba.clear();
    }
    png_image_free(&again);
    bool anyTransparent = false;
    for (size_t i = 3; i < rgba.size(); i += 4) anyTransparent |= rgba[i] != 255;
    if (anyTransparent) {
      out.alpha.resize(rgba.size() / 4);
      for (size_t i = 0; i < out.alpha.size(); ++i) out.alpha[i] = rgba[i * 4 + 3];
    }
  }
  if (out.indexed && out.indices.size() != static_cast<size_t>(out.width) * out.height) {
    error = Tr("damaged PNG file");
    return false;
  }
  const size_t entries = out.palette.size() / 3;
  for (uint8_t index : out.indices) out.pastPalette += index >= entries ? 1 : 0;
  return true;
}

bool ReadPng(const std::string& path, PngImage& image, std::string& error) {
  std::vector<uint8_t> bytes;
  if (ReadFileBytes(path, bytes, error) && DecodePng(bytes, image, error)) return true;
  image = PngImage{};
  error = path + ": " + error;
  return false;
}

}  // namespace velmira::host
