// The title wave: while a menu waits for a key, each pixel row of the title
// bar is shifted sideways by the difference of two neighbouring values of a
// sine table that rotates by one place per step.
#pragma once

#include <cstdint>

namespace velmira::shell {

constexpr int kWaveTableSize = 201;
// Only elements 0 to 80 take part in the rotation.
constexpr int kWaveRotationLast = 80;

extern int8_t WaveTable[kWaveTableSize];
extern int8_t WaveWork[kWaveTableSize];

// Both tables back to all zeros, as when the program is loaded.
void ResetWaveState();
void BuildWaveTable();
// One step: rotates the table and moves rows 29 down to 0 of the title bar.
void WaveTitle();
// WaveTitle again and again until a key is waiting; at least one step.
void WaveUntilKeyWaiting();

}  // namespace velmira::shell
