// The state the library's operations share among themselves and no user of
// the library touches: the palette last set and its shade table, the ports
// found by InitScreenLibrary, the video mode to restore and the active page.
// Included by the library's sources only (and by its tests, which look at it).
#pragma once

#include <cstdint>

namespace velmira::screen {

extern uint8_t CurrentPalette[768];  // written by SetPalette, read by BuildShadeTable
extern uint8_t ShadePercent;         // written by BuildShadeTable, read by SetPalette
extern uint8_t ShadeTable[256];      // written by BuildShadeTable
extern uint16_t CrtcPort;            // 3D4h or 3B4h, from InitScreenLibrary
extern uint16_t StatusPort;          // CrtcPort + 6
extern uint8_t SavedVideoMode;       // the mode RestoreTextMode goes back to
extern uint16_t ActivePage;          // 0; no operation changes it

}  // namespace velmira::screen
