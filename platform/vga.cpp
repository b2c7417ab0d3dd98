#include "platform/vga.h"

#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/clock.h"
#include "platform/testing.h"

namespace velmira::platform {

namespace {

constexpr int kSequencerCount = 5;
constexpr int kGraphicsCount = 9;
constexpr int kCrtcCount = 25;
constexpr int kDacBytes = 768;

// Ports. The CRTC and Input Status 1 sit at 3Dxh or 3Bxh as the
// Miscellaneous Output register says.
constexpr uint16_t kMiscOutputWritePort = 0x3C2;
constexpr uint16_t kSequencerIndexPort = 0x3C4;
constexpr uint16_t kSequencerDataPort = 0x3C5;
constexpr uint16_t kDacReadIndexPort = 0x3C7;  // reads back the DAC state
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint16_t kMiscOutputReadPort = 0x3CC;
constexpr uint16_t kGraphicsIndexPort = 0x3CE;
constexpr uint16_t kGraphicsDataPort = 0x3CF;
constexpr uint16_t kColourCrtcIndexPort = 0x3D4;
constexpr uint16_t kColourInputStatusPort = 0x3DA;
constexpr uint16_t kMonoCrtcIndexPort = 0x3B4;
constexpr uint16_t kMonoInputStatusPort = 0x3BA;

// Register indexes the emulation acts on.
constexpr uint8_t kSeqMapMask = 0x02;
constexpr uint8_t kSeqMemoryMode = 0x04;
constexpr uint8_t kGcReadMapSelect = 0x04;
constexpr uint8_t kGcGraphicsMode = 0x05;
constexpr uint8_t kGcMiscellaneous = 0x06;
constexpr uint8_t kGcBitMask = 0x08;
constexpr uint8_t kCrtcStartHigh = 0x0C;
constexpr uint8_t kCrtcStartLow = 0x0D;
constexpr uint8_t kCrtcOffset = 0x13;
constexpr uint8_t kCrtcUnderline = 0x14;
constexpr uint8_t kCrtcModeControl = 0x17;

constexpr uint8_t kMemoryModeChain4 = 0x08;
constexpr uint8_t kMiscellaneousGraphics = 0x01;  // Graphics Miscellaneous bit 0: alphanumerics off
constexpr uint8_t kGraphicsModeWriteMode = 0x03;  // Graphics Mode bits 0-1
constexpr uint8_t kUnderlineDoubleWord = 0x40;
constexpr uint8_t kModeControlByteMode = 0x40;
constexpr uint8_t kMiscOutputColourPorts = 0x01;  // CRTC and Input Status 1 at 3Dxh

constexpr uint8_t kStatusDisplayBlank = 0x01;
constexpr uint8_t kStatusVerticalRetrace = 0x08;

struct VgaState {
  uint8_t planes[4][kPlaneSize];
  uint8_t sequencerIndex;
  uint8_t sequencer[kSequencerCount];
  uint8_t graphicsIndex;
  uint8_t graphics[kGraphicsCount];
  uint8_t crtcIndex;
  uint8_t crtc[kCrtcCount];
  uint8_t misc;
  uint8_t dac[kDacBytes];
  uint8_t dacWriteIndex;
  uint8_t dacWriteComponent;
  uint8_t dacReadIndex;
  uint8_t dacReadComponent;
  uint8_t dacState;  // what 3C7h reads: 0 after a write index, 3 after a read index
};

VgaState vga;
// Counts every change of the DAC's colours, across resets too: the same
// count means the same colours.
uint32_t dacChanges = 1;

// Which video memory was written when, by line of 80 plane bytes (a display
// row of an unchained page), for front ends that redraw only what changed.
// Kept apart from the VGA's state: a watch outlives a reset, which counts as
// a write of everything.
constexpr uint32_t kStampLineBytes = 80;
constexpr uint32_t kStampLines = (kPlaneSize + kStampLineBytes - 1) / kStampLineBytes;
struct WriteStamps {
  uint32_t now = 1;  // the stamp of writes from the last look on
  uint32_t lines[kStampLines] = {};
};
WriteStamps writeStamps;

void StampWrite(uint32_t planeOffset) {
  writeStamps.lines[planeOffset / kStampLineBytes] = writeStamps.now;
}

void StampWrites(uint32_t first, uint32_t count) {
  uint32_t last = (first + count - 1) / kStampLineBytes;
  for (uint32_t line = first / kStampLineBytes; line <= last; ++line) {
    writeStamps.lines[line] = writeStamps.now;
  }
}

void StampEverything() {
  for (uint32_t& line : writeStamps.lines) line = writeStamps.now;
}

// Register values the BIOS programs for its modes.
struct ModeRegisters {
  uint8_t misc;
  uint8_t sequencer[kSequencerCount];
  uint8_t graphics[kGraphicsCount];
  uint8_t crtc[kCrtcCount];
};

constexpr ModeRegisters kMode03 = {
    0x67,
    {0x03, 0x00, 0x03, 0x00, 0x03},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
    {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
};

constexpr ModeRegisters kMode13 = {
    0x63,
    {0x03, 0x01, 0x0F, 0x00, 0x0E},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
};

// The BIOS default 256-colour palette: 16 EGA colours, a grey ramp, nine hue
// wheels of 24 entries each, then 8 blacks.
constexpr uint8_t kEgaColours[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                        {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
constexpr uint8_t kGreyRamp[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
constexpr uint8_t kWheelLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
// Each wheel entry as level numbers (0 = a ... 4 = e) of red, green, blue.
constexpr uint8_t kWheelShape[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};

void LoadDefaultPalette() {
  ++dacChanges;
  uint8_t* entry = vga.dac;
  for (const auto& colour : kEgaColours) {
    for (uint8_t component : colour) *entry++ = component;
  }
  for (uint8_t grey : kGreyRamp) {
    for (int component = 0; component < 3; ++component) *entry++ = grey;
  }
  for (const auto& levels : kWheelLevels) {
    for (const auto& shape : kWheelShape) {
      for (uint8_t level : shape) *entry++ = levels[level];
    }
  }
  std::memset(entry, 0, static_cast<size_t>(vga.dac + kDacBytes - entry));
}

bool ColourPorts() {
  return (vga.misc & kMiscOutputColourPorts) != 0;
}
uint16_t CrtcIndexPort() {
  return ColourPorts() ? kColourCrtcIndexPort : kMonoCrtcIndexPort;
}
uint16_t InputStatusPort() {
  return ColourPorts() ? kColourInputStatusPort : kMonoInputStatusPort;
}

// What a program may ask of the adapter that is not emulated (vga.h).
enum class Unemulated : uint8_t { WriteMode, BitMask, Port, Count };

// A debug build says once a process of each thing not emulated that a program
// used, so that a picture that comes out wrong is explained.
void NoteUnemulated([[maybe_unused]] Unemulated what, [[maybe_unused]] uint16_t value) {
#ifndef NDEBUG
  static bool noted[static_cast<int>(Unemulated::Count)] = {};
  static const char* const kWhat[] = {"write mode %u", "Bit Mask %02Xh", "port %03Xh"};
  int kind = static_cast<int>(what);
  if (noted[kind]) return;
  noted[kind] = true;
  std::fprintf(stderr, "vga: not emulated: ");
  std::fprintf(stderr, kWhat[kind], static_cast<unsigned>(value));
  std::fprintf(stderr, "\n");
#endif
}

// The planes a Map Mask value writes, in plane order, so a store does not test
// the mask bit by bit.
struct PlaneList {
  uint8_t count;
  uint8_t planes[4];
};

constexpr PlaneList PlaneListOf(uint8_t mask) {
  PlaneList list = {};
  for (uint8_t plane = 0; plane < 4; ++plane) {
    if (mask & (1 << plane)) list.planes[list.count++] = plane;
  }
  return list;
}

constexpr PlaneList kPlaneLists[16] = {
    PlaneListOf(0),  PlaneListOf(1),  PlaneListOf(2),  PlaneListOf(3),
    PlaneListOf(4),  PlaneListOf(5),  PlaneListOf(6),  PlaneListOf(7),
    PlaneListOf(8),  PlaneListOf(9),  PlaneListOf(10), PlaneListOf(11),
    PlaneListOf(12), PlaneListOf(13), PlaneListOf(14), PlaneListOf(15),
};

bool Chain4() {
  return (vga.sequencer[kSeqMemoryMode] & kMemoryModeChain4) != 0;
}
uint8_t MapMask() {
  return vga.sequencer[kSeqMapMask] & 0x0F;
}
uint8_t ReadPlane() {
  return vga.graphics[kGcReadMapSelect] & 0x03;
}

void DacWrite(uint8_t value) {
  ++dacChanges;
  vga.dac[vga.dacWriteIndex * 3 + vga.dacWriteComponent] = value & 0x3F;
  if (++vga.dacWriteComponent == 3) {
    vga.dacWriteComponent = 0;
    ++vga.dacWriteIndex;
  }
}

uint8_t DacRead() {
  uint8_t value = vga.dac[vga.dacReadIndex * 3 + vga.dacReadComponent];
  if (++vga.dacReadComponent == 3) {
    vga.dacReadComponent = 0;
    ++vga.dacReadIndex;
  }
  return value;
}

void WriteIndexed(uint8_t* registers, int count, uint8_t index, uint8_t value) {
  if (index < count) registers[index] = value;
}

void WriteSequencer(uint8_t value) {
  WriteIndexed(vga.sequencer, kSequencerCount, vga.sequencerIndex, value);
}

void WriteGraphics(uint8_t value) {
  if (vga.graphicsIndex == kGcGraphicsMode && (value & kGraphicsModeWriteMode) != 0) {
    NoteUnemulated(Unemulated::WriteMode, value & kGraphicsModeWriteMode);
  }
  if (vga.graphicsIndex == kGcBitMask && value != 0xFF) NoteUnemulated(Unemulated::BitMask, value);
  WriteIndexed(vga.graphics, kGraphicsCount, vga.graphicsIndex, value);
}

uint8_t ReadIndexed(const uint8_t* registers, int count, uint8_t index) {
  return index < count ? registers[index] : 0xFF;
}

void WritePort(uint16_t port, uint8_t value) {
  uint16_t crtc = CrtcIndexPort();
  if (port == crtc) {
    vga.crtcIndex = value;
  } else if (port == crtc + 1) {
    WriteIndexed(vga.crtc, kCrtcCount, vga.crtcIndex, value);
  } else {
    switch (port) {
      case kMiscOutputWritePort:
        vga.misc = value;
        break;
      case kSequencerIndexPort:
        vga.sequencerIndex = value;
        break;
      case kSequencerDataPort:
        WriteSequencer(value);
        break;
      case kGraphicsIndexPort:
        vga.graphicsIndex = value;
        break;
      case kGraphicsDataPort:
        WriteGraphics(value);
        break;
      case kDacReadIndexPort:
        vga.dacReadIndex = value;
        vga.dacReadComponent = 0;
        vga.dacState = 3;
        break;
      case kDacWriteIndexPort:
        vga.dacWriteIndex = value;
        vga.dacWriteComponent = 0;
        vga.dacState = 0;
        break;
      case kDacDataPort:
        DacWrite(value);
        break;
      default:
        NoteUnemulated(Unemulated::Port, port);
        break;  // no device here
    }
  }
}

uint8_t ReadPort(uint16_t port) {
  uint16_t crtc = CrtcIndexPort();
  if (port == crtc) return vga.crtcIndex;
  if (port == crtc + 1) return ReadIndexed(vga.crtc, kCrtcCount, vga.crtcIndex);
  if (port == InputStatusPort()) {
    uint8_t status = 0;
    if (InVerticalRetrace()) status |= kStatusVerticalRetrace;
    if (InDisplayBlank()) status |= kStatusDisplayBlank;
    return status;
  }
  switch (port) {
    case kMiscOutputReadPort:
      return vga.misc;
    case kSequencerIndexPort:
      return vga.sequencerIndex;
    case kSequencerDataPort:
      return ReadIndexed(vga.sequencer, kSequencerCount, vga.sequencerIndex);
    case kGraphicsIndexPort:
      return vga.graphicsIndex;
    case kGraphicsDataPort:
      return ReadIndexed(vga.graphics, kGraphicsCount, vga.graphicsIndex);
    case kDacReadIndexPort:
      return vga.dacState;
    case kDacWriteIndexPort:
      return vga.dacWriteIndex;
    case kDacDataPort:
      return DacRead();
    default:
      NoteUnemulated(Unemulated::Port, port);
      return 0xFF;  // nothing answers
  }
}

// Offset of segment:offset within the A000h window, or -1 outside it.
int32_t WindowOffset(uint16_t segment, uint16_t offset) {
  int32_t window = static_cast<int32_t>(segment) * 16 + offset - 0xA0000;
  return window >= 0 && window < static_cast<int32_t>(kPlaneSize) ? window : -1;
}

void StoreByte(int32_t window, uint8_t value) {
  if (window < 0) return;
  if (Chain4()) {
    int plane = window & 3;
    if (MapMask() & (1 << plane)) vga.planes[plane][window & ~3] = value;
    StampWrite(static_cast<uint32_t>(window & ~3));
    return;
  }
  StampWrite(static_cast<uint32_t>(window));
  const PlaneList& list = kPlaneLists[MapMask()];
  for (int i = 0; i < list.count; ++i) vga.planes[list.planes[i]][window] = value;
}

uint8_t LoadByte(int32_t window) {
  if (window < 0) return 0xFF;
  if (Chain4()) return vga.planes[window & 3][window & ~3];
  return vga.planes[ReadPlane()][window];
}

// Window offset of a string move's first byte when all count bytes lie in the
// window without the offset wrapping, so the planes can be copied directly;
// -1 when the move needs the byte-by-byte path.
int32_t ContiguousWindow(uint16_t segment, uint16_t offset, uint32_t count) {
  if (Chain4() || count == 0 || offset + count > 0x10000) return -1;
  int32_t first = WindowOffset(segment, offset);
  if (first < 0 || first + count > kPlaneSize) return -1;
  return first;
}

}  // namespace

void PortOut8(uint16_t port, uint8_t value) {
  WritePort(port, value);
  ChargeCost(Cost::PortAccess);
}

void PortOut16(uint16_t port, uint16_t value) {
  auto low = static_cast<uint8_t>(value & 0xFF);
  auto high = static_cast<uint8_t>(value >> 8);
  // The two index/data pairs every plane selection goes through are set in
  // one step; any other port is decoded a byte at a time.
  if (port == kSequencerIndexPort) {
    vga.sequencerIndex = low;
    WriteSequencer(high);
  } else if (port == kGraphicsIndexPort) {
    vga.graphicsIndex = low;
    WriteGraphics(high);
  } else {
    WritePort(port, low);
    WritePort(static_cast<uint16_t>(port + 1), high);
  }
  ChargeCost(Cost::PortAccess);
}

uint8_t PortIn8(uint16_t port) {
  uint8_t value = ReadPort(port);
  ChargeCost(Cost::PortAccess);
  return value;
}

void VideoWrite8(uint16_t segment, uint16_t offset, uint8_t value) {
  StoreByte(WindowOffset(segment, offset), value);
  ChargeCost(Cost::VideoByte);
}

uint8_t VideoRead8(uint16_t segment, uint16_t offset) {
  uint8_t value = LoadByte(WindowOffset(segment, offset));
  ChargeCost(Cost::VideoByte);
  return value;
}

void VideoStoreBytes(uint16_t segment, uint16_t offset, const uint8_t* source, uint32_t count) {
  int32_t first = ContiguousWindow(segment, offset, count);
  if (first >= 0) {
    StampWrites(static_cast<uint32_t>(first), count);
    const PlaneList& list = kPlaneLists[MapMask()];
    for (int i = 0; i < list.count; ++i)
      std::memcpy(&vga.planes[list.planes[i]][first], source, count);
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      StoreByte(WindowOffset(segment, static_cast<uint16_t>(offset + i)), source[i]);
    }
  }
  ChargeCost(Cost::VideoByte, count);
}

void VideoLoadBytes(uint8_t* destination, uint16_t segment, uint16_t offset, uint32_t count) {
  int32_t first = ContiguousWindow(segment, offset, count);
  if (first >= 0) {
    std::memcpy(destination, &vga.planes[ReadPlane()][first], count);
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      destination[i] = LoadByte(WindowOffset(segment, static_cast<uint16_t>(offset + i)));
    }
  }
  ChargeCost(Cost::VideoByte, count);
}

void VideoFill(uint16_t segment, uint16_t offset, uint8_t value, uint32_t count) {
  int32_t first = ContiguousWindow(segment, offset, count);
  if (first >= 0) {
    StampWrites(static_cast<uint32_t>(first), count);
    const PlaneList& list = kPlaneLists[MapMask()];
    for (int i = 0; i < list.count; ++i)
      std::memset(&vga.planes[list.planes[i]][first], value, count);
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      StoreByte(WindowOffset(segment, static_cast<uint16_t>(offset + i)), value);
    }
  }
  ChargeCost(Cost::VideoByte, count);
}

namespace {

// How the CRTC reads the planes for the picture.
struct DisplayLayout {
  bool graphics = false;  // text mode shows black
  uint32_t start = 0;
  uint32_t rowStride = 0;
  uint32_t scale = 2;  // plane bytes a character clock: 1 byte, 2 word, 4 double-word mode
};

DisplayLayout CurrentLayout() {
  DisplayLayout layout;
  layout.graphics = (vga.graphics[kGcMiscellaneous] & kMiscellaneousGraphics) != 0;
  layout.start = (static_cast<uint32_t>(vga.crtc[kCrtcStartHigh]) << 8) | vga.crtc[kCrtcStartLow];
  layout.rowStride = static_cast<uint32_t>(vga.crtc[kCrtcOffset]) * 2;
  // Double-word addressing wins over byte mode, as on the hardware; neither
  // set is word mode.
  if (vga.crtc[kCrtcUnderline] & kUnderlineDoubleWord) {
    layout.scale = 4;
  } else if (vga.crtc[kCrtcModeControl] & kModeControlByteMode) {
    layout.scale = 1;
  }
  return layout;
}

uint32_t PackedLayout(const DisplayLayout& layout) {
  return (layout.graphics ? 1u << 31 : 0) | (layout.scale << 26) | (layout.rowStride << 16) |
         layout.start;
}

constexpr int kCharacterClocks = kDisplayWidth / 4;

uint32_t RowCounter(const DisplayLayout& layout, int y) {
  return (layout.start + static_cast<uint32_t>(y) * layout.rowStride) & (kPlaneSize - 1);
}

// The four plane runs of a row as its pixels: clock c's bytes of planes 0 to 3
// are pixels 4c to 4c + 3. The window reads every written row of every frame
// this way, so sixteen clocks go at a time where the processor allows.
void InterleavePlanes(const uint8_t* const runs[4], uint8_t* row) {
#if defined(__SSE2__)
  static_assert(kCharacterClocks % 16 == 0);
  for (int c = 0; c < kCharacterClocks; c += 16) {
    auto load = [&](int plane) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(runs[plane] + c));
    };
    const __m128i low01 = _mm_unpacklo_epi8(load(0), load(1));  // clocks c to c + 7
    const __m128i high01 = _mm_unpackhi_epi8(load(0), load(1));
    const __m128i low23 = _mm_unpacklo_epi8(load(2), load(3));
    const __m128i high23 = _mm_unpackhi_epi8(load(2), load(3));
    auto* out = reinterpret_cast<__m128i*>(row + c * 4);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(low01, low23));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low01, low23));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high01, high23));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high01, high23));
  }
#else
  for (int c = 0; c < kCharacterClocks; ++c) {
    for (int plane = 0; plane < 4; ++plane) row[c * 4 + plane] = runs[plane][c];
  }
#endif
}

void RenderRow(const DisplayLayout& layout, int y, uint8_t* row) {
  if (!layout.graphics) {
    std::memset(row, 0, kDisplayWidth);
    return;
  }
  uint32_t counter = RowCounter(layout, y);
  // Byte mode with the row inside the planes, as after unchaining: the row's
  // four plane runs interleave straight into the picture.
  if (layout.scale == 1 && counter + kCharacterClocks <= kPlaneSize) {
    const uint8_t* runs[4] = {vga.planes[0] + counter, vga.planes[1] + counter,
                              vga.planes[2] + counter, vga.planes[3] + counter};
    InterleavePlanes(runs, row);
    return;
  }
  for (int c = 0; c < kCharacterClocks; ++c) {
    uint32_t address = ((counter + c) * layout.scale) & (kPlaneSize - 1);
    for (int plane = 0; plane < 4; ++plane) row[c * 4 + plane] = vga.planes[plane][address];
  }
}

// Whether a plane line that row y reads was written after stamp.
bool RowWrittenAfter(const DisplayLayout& layout, int y, uint32_t stamp) {
  uint32_t first = RowCounter(layout, y) * layout.scale;
  uint32_t last = first + (kCharacterClocks - 1) * layout.scale;
  if (last < kPlaneSize) {
    for (uint32_t line = first / kStampLineBytes; line <= last / kStampLineBytes; ++line) {
      if (writeStamps.lines[line] > stamp) return true;
    }
    return false;
  }
  // The row wraps round the planes: look at each address it reads.
  for (int c = 0; c < kCharacterClocks; ++c) {
    uint32_t address = (first + static_cast<uint32_t>(c) * layout.scale) & (kPlaneSize - 1);
    if (writeStamps.lines[address / kStampLineBytes] > stamp) return true;
  }
  return false;
}

}  // namespace

void RenderDisplayIndices(uint8_t* indices) {
  DisplayLayout layout = CurrentLayout();
  for (int y = 0; y < kDisplayHeight; ++y) RenderRow(layout, y, indices + y * kDisplayWidth);
}

void RenderDisplayRow(int y, uint8_t* row) {
  RenderRow(CurrentLayout(), y, row);
}

void DisplayRowsWritten(DisplayWatch& watch, bool* rows) {
  DisplayLayout layout = CurrentLayout();
  uint32_t packed = PackedLayout(layout);
  bool every = watch.stamp == 0 || watch.layout != packed;
  if (!every && layout.graphics && layout.scale == 1 && layout.rowStride == kStampLineBytes &&
      layout.start % kStampLineBytes == 0 &&
      layout.start + kDisplayHeight * kStampLineBytes <= kPlaneSize) {
    // An unchained page as the program shows it: each row is one line of
    // stamps, looked at without working out its addresses.
    const uint32_t* line = writeStamps.lines + layout.start / kStampLineBytes;
    for (int y = 0; y < kDisplayHeight; ++y) rows[y] = line[y] > watch.stamp;
  } else {
    for (int y = 0; y < kDisplayHeight; ++y) {
      rows[y] = every || (layout.graphics && RowWrittenAfter(layout, y, watch.stamp));
    }
  }
  watch.stamp = writeStamps.now++;
  watch.layout = packed;
}

uint32_t DacChanges() {
  return dacChanges;
}

void DacColourRgb(uint8_t index, uint8_t* rgb) {
  for (int component = 0; component < 3; ++component) {
    uint8_t value = vga.dac[index * 3 + component];
    rgb[component] = static_cast<uint8_t>((value << 2) | (value >> 4));
  }
}

void RenderDisplayRgb(uint8_t* rgb) {
  static uint8_t indices[kDisplayWidth * kDisplayHeight];
  RenderDisplayIndices(indices);
  uint8_t colours[256][3];
  for (int index = 0; index < 256; ++index)
    DacColourRgb(static_cast<uint8_t>(index), colours[index]);
  for (int pixel = 0; pixel < kDisplayWidth * kDisplayHeight; ++pixel) {
    std::memcpy(rgb + pixel * 3, colours[indices[pixel]], 3);
  }
}

const uint8_t* VgaPlane(int plane) {
  return vga.planes[plane & 3];
}
uint8_t* WritableVgaPlane(int plane) {
  StampWrites(0, kPlaneSize);
  return vga.planes[plane & 3];
}
uint8_t VgaSequencerRegister(uint8_t index) {
  return ReadIndexed(vga.sequencer, kSequencerCount, index);
}
uint8_t VgaGraphicsRegister(uint8_t index) {
  return ReadIndexed(vga.graphics, kGraphicsCount, index);
}
uint8_t VgaCrtcRegister(uint8_t index) {
  return ReadIndexed(vga.crtc, kCrtcCount, index);
}
uint8_t VgaMiscOutput() {
  return vga.misc;
}
uint8_t VgaDacComponent(uint16_t index) {
  return index < kDacBytes ? vga.dac[index] : 0;
}

void VgaLoadModeRegisters(uint8_t mode) {
  const ModeRegisters* registers = nullptr;
  if (mode == 0x03) registers = &kMode03;
  if (mode == 0x13) registers = &kMode13;
  if (registers == nullptr) return;
  vga.misc = registers->misc;
  std::memcpy(vga.sequencer, registers->sequencer, kSequencerCount);
  std::memcpy(vga.graphics, registers->graphics, kGraphicsCount);
  std::memcpy(vga.crtc, registers->crtc, kCrtcCount);
  vga.sequencerIndex = vga.graphicsIndex = vga.crtcIndex = 0;
  // Text mode shows only the first 16 entries, but the BIOS loads the same table.
  LoadDefaultPalette();
  vga.dacWriteIndex = vga.dacReadIndex = 0;
  vga.dacWriteComponent = vga.dacReadComponent = 0;
  vga.dacState = 0;
}

void VgaClearMemory() {
  std::memset(vga.planes, 0, sizeof vga.planes);
  StampEverything();
}

void ResetVga() {
  std::memset(&vga, 0, sizeof vga);
  ++dacChanges;
  StampEverything();
}

}  // namespace velmira::platform
