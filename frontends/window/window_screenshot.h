// F12: the emulated display saved as PNG files in the current folder.
#pragma once

// Writes velmira-NNNN.png (320 x 200) and velmira-NNNN-4x3.png (1280 x 960)
// with the first number that overwrites neither, and says on standard error
// where they are; a failure is reported there too.
void SaveScreenshot();
