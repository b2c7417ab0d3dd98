// F12: the display saved as velmira-NNNN.png (320 x 200) and
// velmira-NNNN-4x3.png (1280 x 960) under the first number free for both;
// both are saved or neither is.
#pragma once

#include <string>

namespace velmira::window {

// Saves the screenshot in folder (empty: the current folder), says so on
// standard error and returns the same words for the window to show.
std::string SaveScreenshot(const std::string& folder);

}  // namespace velmira::window
