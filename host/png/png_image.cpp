#include "host/png/png_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// A damaged header may claim any size up to libpng's limit of a million rows
// and columns; nothing we read comes near this many pixels.
constexpr uint64_t kMostPixels = 4096 * 4096;

bool SizeIsReadable(uint32_t width, uint32_t height, const std::string& path, std::string& error) {
  if (uint64_t{width} * height <= kMostPixels) return true;
  error = path + ": " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels is too large a picture";
  return false;
}

}  // namespace

bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb, width * 3, nullptr)) {
    error = path + ": cannot write PNG (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  return true;
}

bool WritePngIndexed(const std::string& path, int width, int height, const uint8_t* indices,
                     const uint8_t* palette, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  if (!png_image_write_to_file(&image, path.c_str(), 0, indices, width, palette)) {
    error = path + ": cannot write PNG (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, PngImage& out, std::string& error) {
  out = PngImage{};
  // The palette and indices of an indexed file come through libpng's full
  // interface; the RGB picture through its simplified one.
  {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
      error = path + ": cannot open (" + std::strerror(errno) + ")";
      return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
      png_destroy_read_struct(&png, &info, nullptr);
      error = path + ": out of memory reading PNG";
      return false;
    }
    // libpng reports errors by longjmp back here, which runs no destructors:
    // nothing that owns memory may be made between here and the last call.
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_read_struct(&png, &info, nullptr);
      error = path + ": not a readable PNG file";
      return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
      png_colorp colours = nullptr;
      int count = 0;
      png_get_PLTE(png, info, &colours, &count);
      if (!SizeIsReadable(png_get_image_width(png, info), png_get_image_height(png, info), path,
                          error)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
      }
      int width = static_cast<int>(png_get_image_width(png, info));
      int height = static_cast<int>(png_get_image_height(png, info));
      png_set_packing(png);  // 1, 2 and 4-bit indices as one byte each
      const int passes = png_set_interlace_handling(png);
      png_read_update_info(png, info);
      out.indexed = true;
      out.palette.resize(static_cast<size_t>(count) * 3);
      for (int i = 0; i < count; ++i) {
        out.palette[i * 3] = colours[i].red;
        out.palette[i * 3 + 1] = colours[i].green;
        out.palette[i * 3 + 2] = colours[i].blue;
      }
      out.indices.resize(static_cast<size_t>(width) * height);
      for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
          png_read_row(png, &out.indices[static_cast<size_t>(y) * width], nullptr);
        }
      }
    }
    png_destroy_read_struct(&png, &info, nullptr);
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = path + ": not a readable PNG file (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  if (!SizeIsReadable(image.width, image.height, path, error)) {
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
    error = path + ": damaged PNG file (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  // The opacity, read again as RGBA, for the tools to tell of transparency.
  if (hasAlpha) {
    png_image again{};
    again.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> rgba;
    if (png_image_begin_read_from_file(&again, path.c_str())) {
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
    error = path + ": damaged PNG file";
    return false;
  }
  return true;
}
