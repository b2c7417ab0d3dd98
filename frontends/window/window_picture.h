// The emulated display in the window: 320 x 200 scaled by nearest neighbour
// to 4:3 (as a CRT showed mode 13h) or to square pixels, centred between
// black bars, drawn straight into the window's surface.
#pragma once

#include <SDL.h>

#include <string>

// Picture size for scale unit n: n x 320 by n x 240 at 4:3, n x 200 square.
int PictureWidth(int n);
int PictureHeight(int n, bool squarePixels);
// The largest scale unit whose picture is at most width x height (at least 1).
int LargestScaleWithin(int width, int height, bool squarePixels);
// The largest scale unit whose picture fits comfortably in usable (at least 1).
int FittingScale(const SDL_Rect& usable, bool squarePixels);

// Starts drawing into window; false with a reason when it has no surface.
bool StartPicture(SDL_Window* window, bool squarePixels, std::string& error);
// Draws the rows of the emulated display that changed since the last call and
// shows them; draws nothing when the picture is the same.
void ShowChangedPicture();
// The next ShowChangedPicture redraws the whole window (size changed, exposed).
void InvalidatePicture();
