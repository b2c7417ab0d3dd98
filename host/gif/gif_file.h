// Animated GIF files, written a frame at a time. Each frame after the first
// stores only the rectangle that differs from the picture before it, with the
// unchanged pixels inside it transparent when that encodes smaller. The file
// is written as every output is (host/files/output_file.h): a regular file
// is replaced only when it is complete, so a failure never leaves half a GIF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/files/output_file.h"

namespace velmira::host {

// A picture of 256 colours: one index a pixel, row by row, and 256 palette
// entries of 3 bytes (R, G, B).
struct GifPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;
  std::vector<uint8_t> palette;  // 768 bytes
};

// GIF delays are 16-bit counts of hundredths of a second.
constexpr int kLongestGifDelay = 65535;

struct GifFile {
  std::string path;     // the name given
  OutputFile out;       // where the bytes go; out.name is the file written
  void* gif = nullptr;  // giflib's writer of the header and trailer
  int width = 0;
  int height = 0;
  std::vector<uint8_t> globalPalette;
  std::vector<uint32_t> shown;  // the picture a viewer shows after the last frame, as 0xRRGGBB
  int frames = 0;
  std::string writeError;  // why the last write failed
};

// Creates the temporary file and writes the header, with the first picture's
// palette as the file's colour table, set to loop forever. False with a
// message naming path when the file cannot be written there.
bool OpenGif(GifFile& gif, const std::string& path, int width, int height,
             const std::vector<uint8_t>& palette, std::string& error);
// Appends picture (of the size given to OpenGif), shown for delay hundredths
// of a second (0 .. kLongestGifDelay). A failure abandons the file and says
// why, naming path.
bool PutGifFrame(GifFile& gif, const GifPicture& picture, int delay, std::string& error);
// Ends the file and renames it over path; a failure abandons it. written,
// when given, receives the name of the file written.
bool CloseGif(GifFile& gif, std::string& error, std::string* written = nullptr);
// Closes and removes the new file; path is left as it was.
void AbandonGif(GifFile& gif);

}  // namespace velmira::host
