// Reading animated GIF files back through giflib, as a viewer shows them:
// every frame drawn over the picture before it.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

struct ShownFrame {
  std::vector<uint32_t> picture;  // the whole picture after this frame, 0xRRGGBB
  int delay = 0;                  // hundredths of a second
  int left = 0, top = 0, width = 0, height = 0;
  int transparent = -1;
  bool localColours = false;
};

struct ReadGif {
  int width = 0;
  int height = 0;
  bool loops = false;  // has the application extension that loops it
  std::vector<ShownFrame> frames;
};

inline uint32_t ColourOf(const ColorMapObject* map, int index) {
  const GifColorType& c = map->Colors[index];
  return (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
}

// False with a message when giflib cannot read path or a frame is malformed.
inline bool ReadGifFile(const std::string& path, ReadGif& out, std::string& error) {
  out = ReadGif{};
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (!gif) {
    error = path + ": " + GifErrorString(code);
    return false;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    error = path + ": " + GifErrorString(gif->Error);
    DGifCloseFile(gif, &code);
    return false;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  std::vector<uint32_t> picture(static_cast<size_t>(out.width) * out.height, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (i == 0 && block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0") {
        out.loops = true;
      }
    }
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    ShownFrame frame;
    const GifImageDesc& desc = image.ImageDesc;
    frame.delay = control.DelayTime;
    frame.transparent = control.TransparentColor;
    frame.left = desc.Left;
    frame.top = desc.Top;
    frame.width = desc.Width;
    frame.height = desc.Height;
    frame.localColours = desc.ColorMap != nullptr;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || desc.Left + desc.Width > out.width || desc.Top + desc.Height > out.height ||
        control.DisposalMode > DISPOSE_DO_NOT) {
      error = path + ": frame " + std::to_string(i) + " is not drawn in place";
      DGifCloseFile(gif, &code);
      return false;
    }
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[y * desc.Width + x];
        if (index == control.TransparentColor) continue;
        picture[static_cast<size_t>(desc.Top + y) * out.width + desc.Left + x] =
            ColourOf(map, index);
      }
    }
    frame.picture = picture;
    out.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &code);
  return true;
}

// The frame shown at the given hundredth of a second from the start.
inline const ShownFrame* FrameShownAt(const ReadGif& gif, int hundredths) {
  int start = 0;
  for (const ShownFrame& frame : gif.frames) {
    if (hundredths < start + frame.delay) return &frame;
    start += frame.delay;
  }
  return gif.frames.empty() ? nullptr : &gif.frames.back();
}

inline int TotalDelay(const ReadGif& gif) {
  int total = 0;
  for (const ShownFrame& frame : gif.frames) total += frame.delay;
  return total;
}
