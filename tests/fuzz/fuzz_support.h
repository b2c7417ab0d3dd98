// What the fuzz targets share: a check that stops the run with a message, a
// scratch folder for file contents, an emulated PC in the planar mode with
// every byte of video memory set to a known pattern, and a check for XML's
// characters.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/text/utf8.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/testing.h"
#include "platform/vga.h"
#include "screen/screen.h"
#include "tests/support/machine_support.h"

// A failed check is a finding: libFuzzer keeps the input that caused it.
#define FUZZ_CHECK(condition, ...)                                                       \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, "  " __VA_ARGS__);                                            \
      std::fprintf(stderr, "\n");                                                        \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

// A folder of this process under the system's temporary folder, removed when
// the process ends.
inline const std::filesystem::path& FuzzFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("velmira-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzFolder(), ignored);
    });
    return path;
  }();
  return folder;
}

inline void WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream file(FuzzFolder() / name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::vector<uint8_t> ReadFuzzFile(const std::string& name) {
  std::error_code error;
  const auto size = std::filesystem::file_size(FuzzFolder() / name, error);
  std::vector<uint8_t> bytes(error ? 0 : size);
  std::ifstream file(FuzzFolder() / name, std::ios::binary);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The bytes of a PNG with every chunk's CRC made right, as if libpng did not
// check them: mutations then reach the code behind the check, not the check.
// Bytes that are no PNG chunks are left as they are.
inline std::vector<uint8_t> WithPngCrcsRight(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> entries(256);
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  size_t at = 8;  // past the signature
  while (at + 12 <= bytes.size()) {
    const uint32_t length = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                            (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
    if (length > bytes.size() - at - 12) break;
    uint32_t crc = 0xffffffffu;
    for (size_t i = at + 4; i < at + 8 + length; ++i)
      crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >> 8);
    crc ^= 0xffffffffu;
    const size_t end = at + 8 + length;
    for (int i = 0; i < 4; ++i) bytes[end + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at = end + 4;
  }
  return bytes;
}

// The byte the pattern puts at offset of plane: it differs between
// neighbours, planes and pages, so a stray write shows.
inline uint8_t PatternByte(int plane, uint32_t offset) {
  return static_cast<uint8_t>(offset * 7 + (offset >> 8) * 3 + plane * 61 + 5);
}

// A machine with the issue folder set to FuzzFolder(), the library
// initialised, the planar mode set and video memory filled with the pattern.
// The machine is powered on and put in the planar mode once; each input then
// gets a fresh heap, files, keyboard and console, and the library's
// initialisation again. Setting the mode per input would cost more than the
// input itself (the palette load waits for a retrace of the emulated clock).
inline void StartPlanarMachine(uint32_t heapBytes = velmira::platform::kDefaultHeapBytes) {
  static const std::vector<uint8_t> pattern = [] {
    velmira::platform::MachineConfig config;
    config.issueFolder = FuzzFolder().string();
    velmira::platform::ResetMachine(config);
    velmira::screen::ResetScreenLibraryState();
    velmira::screen::InitScreenLibrary();
    velmira::screen::SetPlanarMode();
    std::vector<uint8_t> bytes(4 * velmira::platform::kPlaneSize);
    for (int plane = 0; plane < 4; ++plane) {
      for (uint32_t offset = 0; offset < velmira::platform::kPlaneSize; ++offset) {
        bytes[plane * velmira::platform::kPlaneSize + offset] = PatternByte(plane, offset);
      }
    }
    return bytes;
  }();
  velmira::platform::DetachFrontEnd();
  velmira::platform::ResetHeap(heapBytes);
  velmira::platform::ResetFiles();
  velmira::platform::ResetKeyboard();
  velmira::platform::ResetConsole();
  velmira::screen::InitScreenLibrary();
  for (int plane = 0; plane < 4; ++plane) {
    std::memcpy(velmira::platform::WritableVgaPlane(plane),
                pattern.data() + plane * velmira::platform::kPlaneSize,
                velmira::platform::kPlaneSize);
  }
}

// Plane offsets outside [first, first + count) of every plane still hold
// what before held; the offset of the first change, or -1.
inline int64_t FirstChangeOutside(const std::vector<uint8_t>& before, uint32_t first,
                                  uint32_t count) {
  const uint32_t end = first + count;
  for (int plane = 0; plane < 4; ++plane) {
    const uint8_t* now = velmira::platform::VgaPlane(plane);
    const uint8_t* then = before.data() + plane * velmira::platform::kPlaneSize;
    if (std::memcmp(now, then, first) == 0 &&
        std::memcmp(now + end, then + end, velmira::platform::kPlaneSize - end) == 0) {
      continue;
    }
    for (uint32_t offset = 0; offset < velmira::platform::kPlaneSize; ++offset) {
      if (offset >= first && offset < end) continue;
      if (now[offset] != then[offset])
        return plane * int64_t{velmira::platform::kPlaneSize} + offset;
    }
  }
  return -1;
}

// A text of only the characters XML 1.0 allows, in UTF-8: what a page or feed
// the tools write may hold.
inline bool XmlText(std::string_view text) {
  char32_t c = 0;
  for (size_t at = 0; at < text.size();) {
    if (!velmira::host::ReadUtf8Character(text, at, c)) return false;
    const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                         (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
    if (!allowed) return false;
  }
  return true;
}
