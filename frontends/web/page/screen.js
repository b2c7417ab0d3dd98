// The canvas: its size on the page (4:3, or ?pixels=square's whole
// numbers) and the program's rows put on it.

import {kHeight, kParameters, kWidth, canvas, context, stage, state} from './page_state.js';

const kSquarePixels = kParameters.get('pixels') === 'square';

const screen = {
  pixels: null,  // ImageData over the front end's pixels
  firstPicture: false,
  pixelRatio: null,  // the media query that tells of a new device pixel ratio
};

export function FitCanvas() {
  const box = stage.getBoundingClientRect();
  if (kSquarePixels) {
    // Each pixel a whole number of device pixels wide and tall.
    const ratio = window.devicePixelRatio || 1;
    const factor = Math.max(1, Math.floor(Math.min(box.width * ratio / kWidth,
                                                   box.height * ratio / kHeight)));
    canvas.style.width = `${factor * kWidth / ratio}px`;
    canvas.style.height = `${factor * kHeight / ratio}px`;
    return;
  }
  let width = box.width;
  let height = width * 3 / 4;
  if (height > box.height) {
    height = box.height;
    width = height * 4 / 3;
  }
  canvas.style.width = `${Math.floor(width)}px`;
  canvas.style.height = `${Math.floor(height)}px`;
}

// Square pixels are whole device pixels: a new ratio of device pixels to
// CSS pixels (zoom, another screen) sizes the canvas anew.
function WatchPixelRatio() {
  if (!kSquarePixels) return;
  // Kept, or the list and its listener could be collected.
  const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
  screen.pixelRatio = query;
  query.addEventListener('change', () => {
    FitCanvas();
    WatchPixelRatio();
  }, {once: true});
}

function AnyColour(pixels, first, count) {
  const words = new Uint32Array(pixels.data.buffer, pixels.data.byteOffset + first * kWidth * 4,
                                count * kWidth);
  for (let i = 0; i < words.length; ++i) {
    if ((words[i] & 0xFFFFFF) !== 0) return true;
  }
  return false;
}

// Called by the front end with the rows that changed; it runs once a
// display frame, in the frame's callback, so they go to the canvas at once.
export function PutRows(address, first, count) {
  const heap = state.module.HEAPU8;
  if (!screen.pixels || screen.pixels.data.byteOffset !== address ||
      screen.pixels.data.buffer !== heap.buffer) {
    screen.pixels = new ImageData(new Uint8ClampedArray(heap.buffer, address, kWidth * kHeight * 4),
                                 kWidth, kHeight);
  }
  context.putImageData(screen.pixels, 0, 0, 0, first, kWidth, count);
  if (!screen.firstPicture && AnyColour(screen.pixels, first, count)) {
    screen.firstPicture = true;
    requestAnimationFrame(() => performance.mark('velmira-first-picture'));
  }
}

// The canvas is sized anew whenever its stage or the pixel ratio changes.
export function StartScreen() {
  new ResizeObserver(FitCanvas).observe(stage);
  WatchPixelRatio();
}
