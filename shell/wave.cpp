#include "shell/wave.h"

#include <cmath>
#include <cstring>

#include "platform/keyboard.h"
#include "screen/screen.h"
#include "shell/shell_types.h"

namespace velmira::shell {

using namespace velmira::platform;
using namespace velmira::screen;

int8_t WaveTable[kWaveTableSize];
int8_t WaveWork[kWaveTableSize];

namespace {
constexpr double kWavePeriod = 6.5;
constexpr double kWaveAmplitude = 12.18;
// The band of each row that a step moves: columns 25 to 280.
constexpr int16_t kBandLeft = 25;
constexpr int16_t kBandRight = 280;
constexpr int16_t kBandLastRow = 29;
}  // namespace

void ResetWaveState() {
  std::memset(WaveTable, 0, sizeof WaveTable);
  std::memset(WaveWork, 0, sizeof WaveWork);
}

void BuildWaveTable() {
  for (int i = 0; i < kWaveTableSize; ++i) {
    WaveTable[i] = static_cast<int8_t>(std::lround(std::sin(i / kWavePeriod) * kWaveAmplitude));
  }
}

void WaveTitle() {
  const int8_t last = WaveTable[kWaveRotationLast];
  std::memcpy(&WaveWork[1], &WaveTable[0], kWaveRotationLast);
  WaveWork[0] = last;
  // The whole working copy goes back, so elements 81 to 200 of the table
  // become 0 at the first step.
  std::memcpy(WaveTable, WaveWork, sizeof WaveTable);

  for (int16_t y = kBandLastRow; y >= 0; --y) {
    Block* row = GrabBlock(kBandLeft, y, kBandRight, y, kScreenPage);
    const int16_t shift = static_cast<int16_t>(WaveWork[y + 1] - WaveWork[y]);
    PutBlock(static_cast<int16_t>(kBandLeft + shift), y, row, kScreenPage);
    FreeBlock(row);
  }
}

void WaveUntilKeyWaiting() {
  do {
    WaveTitle();
  } while (!KeyWaiting());
}

}  // namespace velmira::shell
