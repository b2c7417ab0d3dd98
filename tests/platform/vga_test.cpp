#include "platform/vga.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/testing.h"

using namespace velmira::platform;

namespace {

void SetMode(uint8_t mode) {
  BiosRegisters registers;
  registers.ax = mode;
  CallVideoBios(registers);
}

uint8_t ReadIndexed(uint16_t indexPort, uint8_t index) {
  PortOut8(indexPort, index);
  return PortIn8(static_cast<uint16_t>(indexPort + 1));
}

class VgaTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachine(MachineConfig{}); }
};

TEST_F(VgaTest, SixteenBitWriteSetsIndexThenValueAndReadsBack) {
  SetMode(0x13);
  struct Case {
    uint16_t port;
    uint8_t index;
    uint8_t value;
    uint8_t (*view)(uint8_t);
  };
  const Case cases[] = {
      {0x3C4, 0x02, 0x05, VgaSequencerRegister}, {0x3C4, 0x04, 0x06, VgaSequencerRegister},
      {0x3CE, 0x04, 0x03, VgaGraphicsRegister},  {0x3CE, 0x05, 0x00, VgaGraphicsRegister},
      {0x3D4, 0x0C, 0x3E, VgaCrtcRegister},      {0x3D4, 0x0D, 0x80, VgaCrtcRegister},
      {0x3D4, 0x18, 0x12, VgaCrtcRegister},
  };
  for (const Case& c : cases) {
    EmulatedTime before = EmulatedNow();
    PortOut16(c.port, static_cast<uint16_t>(c.value << 8 | c.index));
    EXPECT_EQ(EmulatedNow() - before, CostOf(Cost::PortAccess)) << "one access per 16-bit write";
    EXPECT_EQ(c.view(c.index), c.value) << "port " << c.port << " index " << int(c.index);
    EXPECT_EQ(PortIn8(c.port), c.index);
    EXPECT_EQ(PortIn8(static_cast<uint16_t>(c.port + 1)), c.value);
  }
}

// Everything a program can observe of the registers and the window's write
// path: register files, what the index and data ports read back, the DAC, and
// where a window write lands.
std::vector<uint8_t> ObservableState() {
  std::vector<uint8_t> state;
  for (uint8_t i = 0; i < 8; ++i) state.push_back(VgaSequencerRegister(i));
  for (uint8_t i = 0; i < 12; ++i) state.push_back(VgaGraphicsRegister(i));
  for (uint8_t i = 0; i < 28; ++i) state.push_back(VgaCrtcRegister(i));
  state.push_back(VgaMiscOutput());
  for (uint16_t i = 0; i < 768; ++i) state.push_back(VgaDacComponent(i));
  for (uint16_t port : {0x3C4, 0x3C5, 0x3CE, 0x3CF, 0x3D4, 0x3D5, 0x3B4, 0x3B5, 0x3C7, 0x3C8}) {
    state.push_back(PortIn8(port));
  }
  VideoWrite8(0xA000, 0x1235, 0x5A);
  for (int plane = 0; plane < 4; ++plane) {
    for (int offset = 0x1234; offset < 0x1238; ++offset) state.push_back(VgaPlane(plane)[offset]);
  }
  state.push_back(PortIn8(0x3C9));  // last: it moves the DAC read position
  return state;
}

TEST_F(VgaTest, SixteenBitWriteActsAsTwoByteWrites) {
  struct Case {
    uint16_t port;
    uint16_t value;
  };
  const Case cases[] = {
      {0x3C4, 0x0102}, {0x3C4, 0x0602}, {0x3C4, 0x0002}, {0x3C4, 0x0604},
      {0x3C4, 0x0E04}, {0x3C4, 0x0105}, {0x3C4, 0x02FF}, {0x3CE, 0x0304},
      {0x3CE, 0x0008}, {0x3CE, 0x0109}, {0x3D4, 0x3E0C}, {0x3D4, 0x1119},
      {0x3C5, 0x0A0B}, {0x3C8, 0x2A05}, {0x3C7, 0x0710}, {0x3C2, 0x0462},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.port << " " << c.value);
    // A Map Mask and Memory Mode unlike the mode's, so a write that misses them shows.
    auto prepare = [] {
      ResetMachine(MachineConfig{});
      SetMode(0x13);
      PortOut8(0x3C4, 0x02);
      PortOut8(0x3C5, 0x09);
      PortOut8(0x3C4, 0x04);
      PortOut8(0x3C5, 0x06);
    };
    prepare();
    PortOut16(c.port, c.value);
    std::vector<uint8_t> sixteen = ObservableState();
    prepare();
    PortOut8(c.port, static_cast<uint8_t>(c.value & 0xFF));
    PortOut8(static_cast<uint16_t>(c.port + 1), static_cast<uint8_t>(c.value >> 8));
    EXPECT_EQ(sixteen, ObservableState());
  }
}

TEST_F(VgaTest, CrtcAndStatusFollowMiscOutputBitZero) {
  SetMode(0x13);
  PortOut8(0x3C2, 0x62);  // monochrome addresses
  EXPECT_EQ(PortIn8(0x3CC), 0x62);
  PortOut16(0x3B4, 0x3E0C);
  PortOut16(0x3D4, 0x110C);  // nothing answers at 3D4h now
  EXPECT_EQ(VgaCrtcRegister(0x0C), 0x3E);
  EXPECT_EQ(ReadIndexed(0x3B4, 0x0C), 0x3E);
  EXPECT_EQ(PortIn8(0x3D5), 0xFF);

  // Input Status 1 answers only at the selected address: 3BAh reaches a
  // retrace within one frame, 3DAh never does.
  bool monoRetrace = false, colourAnswered = false;
  for (EmulatedTime end = EmulatedNow() + kFramePeriod; EmulatedNow() < end;) {
    monoRetrace |= (PortIn8(0x3BA) & 0x08) != 0;
    colourAnswered |= PortIn8(0x3DA) != 0xFF;
  }
  EXPECT_TRUE(monoRetrace);
  EXPECT_FALSE(colourAnswered);
}

TEST_F(VgaTest, ModeSetLoadsTheModeRegisters) {
  struct Expect {
    uint8_t mode;
    uint8_t misc, memoryMode, gcMode, gcMisc, offset, underline, modeControl;
  };
  for (const Expect& e : {Expect{0x13, 0x63, 0x0E, 0x40, 0x05, 0x28, 0x40, 0xA3},
                          Expect{0x03, 0x67, 0x03, 0x10, 0x0E, 0x28, 0x1F, 0xA3}}) {
    SetMode(e.mode);
    SCOPED_TRACE(e.mode);
    EXPECT_EQ(PortIn8(0x3CC), e.misc);
    EXPECT_EQ(ReadIndexed(0x3C4, 0x04), e.memoryMode);
    EXPECT_EQ(ReadIndexed(0x3CE, 0x05), e.gcMode);
    EXPECT_EQ(ReadIndexed(0x3CE, 0x06), e.gcMisc);
    EXPECT_EQ(ReadIndexed(0x3D4, 0x13), e.offset);
    EXPECT_EQ(ReadIndexed(0x3D4, 0x14), e.underline);
    EXPECT_EQ(ReadIndexed(0x3D4, 0x17), e.modeControl);
    EXPECT_EQ(ReadIndexed(0x3D4, 0x0C), 0);
    EXPECT_EQ(ReadIndexed(0x3D4, 0x0D), 0);
  }
  SetMode(0x13);
  EXPECT_EQ(ReadIndexed(0x3C4, 0x02), 0x0F);
  EXPECT_EQ(ReadIndexed(0x3CE, 0x04), 0x00);
  EXPECT_EQ(ReadIndexed(0x3CE, 0x08), 0xFF);
}

TEST_F(VgaTest, DacIndexAdvancesEveryThreeComponentsOnWriteAndRead) {
  PortOut8(0x3C8, 254);
  const uint8_t written[] = {1, 2, 3, 4, 5, 0xFF, 7, 8, 9};  // 254, 255, then 0
  for (uint8_t value : written) PortOut8(0x3C9, value);
  EXPECT_EQ(VgaDacComponent(254 * 3), 1);
  EXPECT_EQ(VgaDacComponent(255 * 3 + 2), 0x3F) << "components are 6 bits";
  EXPECT_EQ(VgaDacComponent(0), 7) << "the index wraps from 255 to 0";
  EXPECT_EQ(PortIn8(0x3C8), 1);

  PortOut8(0x3C7, 255);
  const uint8_t expected[] = {4, 5, 0x3F, 7, 8, 9};
  for (uint8_t value : expected) EXPECT_EQ(PortIn8(0x3C9), value);

  uint8_t rgb[3];
  DacColourRgb(255, rgb);
  EXPECT_EQ(rgb[0], 4 << 2);
  EXPECT_EQ(rgb[2], 255);
  DacColourRgb(0, rgb);
  EXPECT_EQ(rgb[0], (7 << 2) | (7 >> 4));
  EXPECT_EQ(rgb[1], (8 << 2) | (8 >> 4));
}

TEST_F(VgaTest, ModeSetLoadsTheDefaultPalette) {
  SetMode(0x13);
  struct Entry {
    int index;
    uint8_t r, g, b;
  };
  const Entry entries[] = {
      {0, 0, 0, 0},     {6, 42, 21, 0},    {15, 63, 63, 63}, {16, 0, 0, 0},     {23, 24, 24, 24},
      {31, 63, 63, 63}, {32, 0, 0, 63},    {36, 63, 0, 63},  {44, 63, 63, 0},   {55, 0, 16, 63},
      {56, 31, 31, 63}, {90, 63, 54, 45},  {104, 0, 0, 28},  {140, 28, 28, 14}, {176, 0, 0, 16},
      {200, 8, 8, 16},  {247, 11, 12, 16}, {248, 0, 0, 0},   {255, 0, 0, 0},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.index);
    EXPECT_EQ(VgaDacComponent(static_cast<uint16_t>(e.index * 3)), e.r);
    EXPECT_EQ(VgaDacComponent(static_cast<uint16_t>(e.index * 3 + 1)), e.g);
    EXPECT_EQ(VgaDacComponent(static_cast<uint16_t>(e.index * 3 + 2)), e.b);
  }
}

TEST_F(VgaTest, InputStatusRetracePulsesOncePerFrame) {
  // One emulated second of polling, as a retrace wait does.
  uint32_t pulses = 0;
  bool wasRetrace = false;
  while (EmulatedNow() < kPicosecondsPerSecond) {
    uint8_t status = PortIn8(0x3DA);
    bool retrace = (status & 0x08) != 0;
    if (retrace) {
      EXPECT_TRUE(status & 0x01) << "the retrace lies in the blanked part of the frame";
    }
    if (retrace && !wasRetrace) ++pulses;
    wasRetrace = retrace;
  }
  EXPECT_EQ(pulses, 70u);  // 70.086 Hz
  EXPECT_EQ(FramesElapsed(), 70u);
}

TEST_F(VgaTest, WindowWritesAndReadsFollowChainAndPlaneRegisters) {
  SetMode(0x13);
  struct Case {
    bool chain4;
    uint8_t mapMask;
    uint16_t offset;
    int plane[4];  // expected byte at planeOffset, -1 for untouched
    int planeOffset;
  };
  const Case cases[] = {
      {true, 0x0F, 0x1235, {-1, 0x5A, -1, -1}, 0x1234},
      {true, 0x0F, 0x1237, {-1, -1, -1, 0x5A}, 0x1234},
      {true, 0x0D, 0x1235, {-1, -1, -1, -1}, 0x1234},  // plane 1 disabled
      {false, 0x05, 0x1235, {0x5A, -1, 0x5A, -1}, 0x1235},
      {false, 0x0F, 0xFFFF, {0x5A, 0x5A, 0x5A, 0x5A}, 0xFFFF},
      {false, 0x00, 0x0010, {-1, -1, -1, -1}, 0x0010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " mask " << int(c.mapMask));
    VgaClearMemory();
    PortOut16(0x3C4, static_cast<uint16_t>((c.chain4 ? 0x0E : 0x06) << 8 | 0x04));
    PortOut16(0x3C4, static_cast<uint16_t>(c.mapMask << 8 | 0x02));
    VideoWrite8(0xA000, c.offset, 0x5A);
    for (int plane = 0; plane < 4; ++plane) {
      EXPECT_EQ(VgaPlane(plane)[c.planeOffset], c.plane[plane] < 0 ? 0 : c.plane[plane]);
    }
  }

  // Reads: chained by address bits 0-1, unchained by Read Map Select.
  VgaClearMemory();
  for (int plane = 0; plane < 4; ++plane)
    WritableVgaPlane(plane)[0x100] = static_cast<uint8_t>(plane + 1);
  PortOut16(0x3C4, 0x0E04);
  PortOut16(0x3CE, 0x0304);
  EXPECT_EQ(VideoRead8(0xA000, 0x102), 3);
  PortOut16(0x3C4, 0x0604);
  for (uint8_t plane = 0; plane < 4; ++plane) {
    PortOut16(0x3CE, static_cast<uint16_t>(plane << 8 | 0x04));
    EXPECT_EQ(VideoRead8(0xA000, 0x100), plane + 1);
  }
}

TEST_F(VgaTest, SegmentsAddressTheWindowAndNothingOutsideIt) {
  SetMode(0x13);
  PortOut16(0x3C4, 0x0604);
  PortOut16(0x3C4, 0x0F02);
  VideoWrite8(0xA3E8, 0x0005, 0x11);  // A3E8:0005 is window offset 3E85h
  EXPECT_EQ(VgaPlane(2)[0x3E85], 0x11);
  VideoWrite8(0xB800, 0x0000, 0x22);
  VideoWrite8(0x9FFF, 0x000F, 0x33);
  for (int plane = 0; plane < 4; ++plane) {
    EXPECT_EQ(VgaPlane(plane)[0], 0);
    EXPECT_EQ(VgaPlane(plane)[0xFFFF], 0);
  }
  EXPECT_EQ(VideoRead8(0xB800, 0), 0xFF);
  EXPECT_EQ(VideoRead8(0x9FFF, 0x000F), 0xFF);
  EXPECT_EQ(VideoRead8(0xA3E8, 0x0005), 0x11);
}

// Every string move must do what a loop of single bytes does, including moves
// that wrap within the segment or leave the window.
TEST_F(VgaTest, StringMovesMatchSingleByteMoves) {
  struct Case {
    bool chain4;
    uint8_t mapMask;
    uint8_t readPlane;
    uint16_t segment;
    uint16_t offset;
    uint32_t count;
  };
  const Case cases[] = {
      {false, 0x0F, 0, 0xA000, 0x0000, 16000}, {false, 0x0A, 3, 0xA3E8, 0x0007, 256},
      {false, 0x01, 1, 0xA000, 0xFFF0, 0x20},  {false, 0x0F, 2, 0xAFFF, 0x0008, 0x20},
      {false, 0x06, 0, 0x9FFF, 0x0000, 0x40},  {false, 0x0F, 1, 0x9001, 0xFFF0, 0x20},
      {true, 0x0F, 0, 0xA000, 0x0101, 333},    {true, 0x05, 2, 0xA000, 0xFFFE, 6},
      {false, 0x0F, 0, 0xA000, 0x1234, 0},
  };
  std::vector<uint8_t> source(20000);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 31 + 7);
  std::vector<uint8_t> start(4 * kPlaneSize);
  for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>(i * 13 + i / 251);

  auto prepare = [&](const Case& c) {
    for (int plane = 0; plane < 4; ++plane) {
      std::memcpy(WritableVgaPlane(plane), &start[plane * kPlaneSize], kPlaneSize);
    }
    PortOut16(0x3C4, static_cast<uint16_t>((c.chain4 ? 0x0E : 0x06) << 8 | 0x04));
    PortOut16(0x3C4, static_cast<uint16_t>(c.mapMask << 8 | 0x02));
    PortOut16(0x3CE, static_cast<uint16_t>(c.readPlane << 8 | 0x04));
  };
  auto planes = [] {
    std::vector<uint8_t> all(4 * kPlaneSize);
    for (int plane = 0; plane < 4; ++plane) {
      std::memcpy(&all[plane * kPlaneSize], VgaPlane(plane), kPlaneSize);
    }
    return all;
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.segment << ":" << c.offset << " +" << c.count);
    auto at = [&](uint32_t i) { return static_cast<uint16_t>(c.offset + i); };

    prepare(c);
    for (uint32_t i = 0; i < c.count; ++i) VideoWrite8(c.segment, at(i), source[i]);
    std::vector<uint8_t> byBytes = planes();
    prepare(c);
    EmulatedTime before = EmulatedNow();
    VideoStoreBytes(c.segment, c.offset, source.data(), c.count);
    EXPECT_EQ(EmulatedNow() - before, CostOf(Cost::VideoByte) * c.count);
    EXPECT_TRUE(planes() == byBytes) << "store";

    prepare(c);
    for (uint32_t i = 0; i < c.count; ++i) VideoWrite8(c.segment, at(i), 0xC3);
    byBytes = planes();
    prepare(c);
    VideoFill(c.segment, c.offset, 0xC3, c.count);
    EXPECT_TRUE(planes() == byBytes) << "fill";

    prepare(c);
    std::vector<uint8_t> loaded(c.count + 1, 0xEE), single(c.count + 1, 0xEE);
    for (uint32_t i = 0; i < c.count; ++i) single[i] = VideoRead8(c.segment, at(i));
    VideoLoadBytes(loaded.data(), c.segment, c.offset, c.count);
    EXPECT_EQ(loaded, single) << "load";
  }
}

TEST_F(VgaTest, ChainedModeShowsTheWindowLinearly) {
  SetMode(0x13);
  for (uint32_t a = 0; a < 64000; ++a) {
    VideoWrite8(0xA000, static_cast<uint16_t>(a), static_cast<uint8_t>(a % 251));
  }
  std::vector<uint8_t> picture(kDisplayWidth * kDisplayHeight);
  RenderDisplayIndices(picture.data());
  for (uint32_t a = 0; a < 64000; ++a) {
    ASSERT_EQ(picture[a], a % 251) << "pixel " << a % 320 << "," << a / 320;
  }

  std::vector<uint8_t> rgb(picture.size() * 3);
  RenderDisplayRgb(rgb.data());
  for (uint32_t a : {0u, 15u, 320u * 100 + 17, 63999u}) {
    uint8_t expected[3];
    DacColourRgb(picture[a], expected);
    EXPECT_EQ(0, std::memcmp(&rgb[a * 3], expected, 3)) << a;
  }
}

TEST_F(VgaTest, ByteModeStartAddressShowsPageOne) {
  SetMode(0x13);
  // Unchain the planes, as the planar screen setup does.
  PortOut16(0x3C4, 0x0604);
  PortOut8(0x3D4, 0x14);
  PortOut8(0x3D5, PortIn8(0x3D5) & 0xBF);
  PortOut8(0x3D4, 0x17);
  PortOut8(0x3D5, PortIn8(0x3D5) | 0x40);
  auto pattern = [](int x, int y) { return static_cast<uint8_t>((x * 3 + y * 7) ^ (x >> 2)); };
  for (int plane = 0; plane < 4; ++plane) {
    PortOut16(0x3C4, static_cast<uint16_t>((1 << plane) << 8 | 0x02));
    for (int y = 0; y < kDisplayHeight; ++y) {
      uint8_t row[80];
      for (int c = 0; c < 80; ++c) row[c] = pattern(c * 4 + plane, y);
      VideoStoreBytes(0xA3E8, static_cast<uint16_t>(y * 80), row, 80);
    }
  }
  PortOut16(0x3C4, 0x0F02);
  VideoFill(0xA000, 0, 0xEE, 16000);  // page 0 differs everywhere

  PortOut16(0x3D4, 0x800D);
  PortOut16(0x3D4, 0x3E0C);
  std::vector<uint8_t> picture(kDisplayWidth * kDisplayHeight);
  RenderDisplayIndices(picture.data());
  for (int y = 0; y < kDisplayHeight; ++y) {
    for (int x = 0; x < kDisplayWidth; ++x) {
      ASSERT_EQ(picture[y * kDisplayWidth + x], pattern(x, y)) << x << "," << y;
    }
  }

  PortOut16(0x3D4, 0x000D);
  PortOut16(0x3D4, 0x000C);
  RenderDisplayIndices(picture.data());
  EXPECT_EQ(picture.front(), 0xEE);
  EXPECT_EQ(picture.back(), 0xEE);
}

TEST_F(VgaTest, ByteModeRowsWrapAtTheEndOfThePlanes) {
  SetMode(0x13);
  PortOut16(0x3C4, 0x0604);  // unchained
  PortOut8(0x3D4, 0x14);
  PortOut8(0x3D5, PortIn8(0x3D5) & 0xBF);
  PortOut8(0x3D4, 0x17);
  PortOut8(0x3D5, PortIn8(0x3D5) | 0x40);
  auto pattern = [](int plane, uint32_t offset) {
    return static_cast<uint8_t>(offset * 7 + plane * 61 + (offset >> 8));
  };
  for (int plane = 0; plane < 4; ++plane) {
    for (uint32_t offset = 0; offset < kPlaneSize; ++offset) {
      WritableVgaPlane(plane)[offset] = pattern(plane, offset);
    }
  }
  // Row 0 starts 40 bytes before the end of the planes, so it wraps halfway.
  PortOut16(0x3D4, 0xD80D);
  PortOut16(0x3D4, 0xFF0C);
  std::vector<uint8_t> picture(kDisplayWidth * kDisplayHeight);
  RenderDisplayIndices(picture.data());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < kDisplayWidth; ++x) {
      uint32_t offset = (0xFFD8u + static_cast<uint32_t>(y) * 80 + x / 4) & (kPlaneSize - 1);
      ASSERT_EQ(picture[y * kDisplayWidth + x], pattern(x % 4, offset)) << x << "," << y;
    }
  }
}

TEST_F(VgaTest, TextModeShowsBlack) {
  SetMode(0x13);
  PortOut16(0x3C4, 0x0F02);
  VideoFill(0xA000, 0, 9, 0x10000);
  BiosRegisters keep;
  keep.ax = 0x0083;  // text mode without clearing memory
  CallVideoBios(keep);
  std::vector<uint8_t> picture(kDisplayWidth * kDisplayHeight, 0x77);
  RenderDisplayIndices(picture.data());
  EXPECT_EQ(picture, std::vector<uint8_t>(picture.size(), 0));
}

TEST_F(VgaTest, WatchesSeeTheRowsWrittenSinceTheyLastLooked) {
  SetMode(0x13);
  PortOut16(0x3C4, 0x0604);  // unchained, byte mode, as the planar screen setup does
  PortOut8(0x3D4, 0x14);
  PortOut8(0x3D5, PortIn8(0x3D5) & 0xBF);
  PortOut8(0x3D4, 0x17);
  PortOut8(0x3D5, PortIn8(0x3D5) | 0x40);
  PortOut16(0x3C4, 0x0F02);
  auto written = [](DisplayWatch& watch) {
    bool rows[kDisplayHeight];
    DisplayRowsWritten(watch, rows);
    std::vector<int> list;
    for (int y = 0; y < kDisplayHeight; ++y) {
      if (rows[y]) list.push_back(y);
    }
    return list;
  };
  DisplayWatch watch;
  EXPECT_EQ(written(watch).size(), 200u) << "everything, the first time";
  EXPECT_TRUE(written(watch).empty());

  VideoWrite8(0xA000, 50 * 80 + 3, 7);
  const uint8_t bytes[160] = {};
  VideoStoreBytes(0xA000, 120 * 80, bytes, 160);
  VideoFill(0xA3E8, 0, 5, 16000);  // page 1, not on display
  DisplayWatch other;
  EXPECT_EQ(written(other).size(), 200u);
  EXPECT_EQ(written(watch), (std::vector<int>{50, 120, 121}));
  EXPECT_TRUE(written(watch).empty());
  VideoWrite8(0xA000, 199 * 80 + 79, 1);
  EXPECT_EQ(written(other), (std::vector<int>{199})) << "each watch keeps its own";

  PortOut16(0x3D4, 0x800D);  // the display moves to page 1
  PortOut16(0x3D4, 0x3E0C);
  EXPECT_EQ(written(watch).size(), 200u);
  // The last byte of display row 5 and the first under the display,
  // wherever the page starts: on a line of 80 bytes (pages 0 and 1), between
  // two (each line is read by two rows), and on one where the rows wrap
  // round the planes (the byte under the display is at the planes' start,
  // which the last row reads).
  const struct {
    uint16_t start;
    std::vector<int> rows;
  } starts[] = {{0, {5}}, {16000, {5}}, {40, {5, 6, 199}}, {49600, {5, 199}}};
  for (const auto& one : starts) {
    SCOPED_TRACE(one.start);
    PortOut16(0x3D4, static_cast<uint16_t>((one.start & 0xFF) << 8 | 0x0D));
    PortOut16(0x3D4, static_cast<uint16_t>((one.start & 0xFF00) | 0x0C));
    EXPECT_EQ(written(watch).size(), 200u) << "the display moved";
    VideoWrite8(0xA000, static_cast<uint16_t>(one.start + 5 * 80 + 79), 9);
    VideoWrite8(0xA000, static_cast<uint16_t>(one.start + 200 * 80), 9);
    EXPECT_EQ(written(watch), one.rows);
  }
  PortOut16(0x3D4, 0x800D);  // page 1 again
  PortOut16(0x3D4, 0x3E0C);
  written(watch);
  std::vector<uint8_t> picture(kDisplayWidth * kDisplayHeight);
  RenderDisplayIndices(picture.data());
  uint8_t row[kDisplayWidth];
  RenderDisplayRow(17, row);
  EXPECT_EQ(0, std::memcmp(row, &picture[17 * kDisplayWidth], kDisplayWidth));

  ResetMachine(MachineConfig{});
  EXPECT_EQ(written(other).size(), 200u) << "a reset changes every row";
}

}  // namespace
