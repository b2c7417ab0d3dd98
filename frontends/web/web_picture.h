// The emulated display in the page's canvas: 320 x 200 RGBA pixels, sent to
// the canvas a band of changed rows at a time, and nothing when nothing
// changed. The page scales the canvas to 4:3 with nearest-neighbour pixels.
#pragma once

// Sends the rows that changed since the last call (all of them after
// InvalidateCanvas or a palette change) to the canvas.
void PresentChangedRows();
// Whether any picture sent since InvalidateCanvas had a pixel that is not black.
bool ShownAnythingButBlack();
// The next PresentChangedRows sends every row.
void InvalidateCanvas();
