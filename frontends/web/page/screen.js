// The canvas: its size on the page (4:3, or ?pixels=square's whole
// numbers) and the program's rows put on it.

import {kHeight, kParameters, kWidth, canvas, context, stage, state} from './page_state.js';

const kSquarePixels = kParameters.get('pixels') === 'square';

const screen = {
  pixels: null,  // ImageData over the front end's pixels
  address: 0,  // where they are in the program's memory
  firstPicture: false,
  pixelRatio: null,  // the media query that tells of a new device pixel ratio
  band: null,  // the rows changed and not yet put: {first, last} (last not included)
  frame: null,  // the display frame of the last put, as the document's timeline gives it
  nextFrame: 0,  // the animation frame asked for to put the rows waiting
};

// The room around the picture that its focus ring takes (velmira.css: its
// offset and width), on each side, so that the stage's edge clips none of
// it; in fullscreen there is no ring.
const kRingRoom = 4;

export function FitCanvas() {
  const stageBox = stage.getBoundingClientRect();
  const room = document.fullscreenElement ? 0 : 2 * kRingRoom;
  const box = {width: Math.max(0, stageBox.width - room),
               height: Math.max(0, stageBox.height - room)};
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

// Called by the front end with the rows that changed, at each of the
// machine's 70 retraces a second. The display shows one picture a frame
// (60 of them on most screens): rows that change a second time within one
// frame wait for the next, so each frame puts the canvas once, with the
// newest rows. The frame is told by the document's timeline, which stands
// still from one frame's rendering to the next.
// The machine wakes at each frame and its next rows take the waiting ones
// along. Only where none come (a picture that then stands still) are they
// put by themselves, a frame later: put at the start of the next frame,
// before the machine's wake, they would make its rows wait in turn, and
// every frame would show the one before.
export function PutRows(address, first, count) {
  screen.address = address;
  const band = screen.band;
  screen.band = band ? {first: Math.min(band.first, first),
                        last: Math.max(band.last, first + count)} : {first, last: first + count};
  if (document.timeline.currentTime !== screen.frame) {
    ShowRows();
  } else if (!screen.nextFrame) {
    screen.nextFrame = requestAnimationFrame(() => {
      screen.nextFrame = requestAnimationFrame(() => {
        screen.nextFrame = 0;
        ShowRows();
      });
    });
  }
}

// Puts the rows waiting on the canvas, now.
export function ShowRows() {
  const band = screen.band;
  if (!band) return;
  screen.band = null;
  if (screen.nextFrame) {
    cancelAnimationFrame(screen.nextFrame);
    screen.nextFrame = 0;
  }
  screen.frame = document.timeline.currentTime;
  // The view of the program's pixels, made anew where its memory grew
  // (which detaches the old one) since.
  const heap = state.module.HEAPU8;
  if (!screen.pixels || screen.pixels.data.byteOffset !== screen.address ||
      screen.pixels.data.buffer !== heap.buffer) {
    screen.pixels = new ImageData(
        new Uint8ClampedArray(heap.buffer, screen.address, kWidth * kHeight * 4), kWidth, kHeight);
  }
  context.putImageData(screen.pixels, 0, 0, 0, band.first, kWidth, band.last - band.first);
  if (!screen.firstPicture && AnyColour(screen.pixels, band.first, band.last - band.first)) {
    screen.firstPicture = true;
    requestAnimationFrame(() => performance.mark('velmira-first-picture'));
  }
}

// The canvas is sized anew whenever its stage or the pixel ratio changes.
export function StartScreen() {
  new ResizeObserver(FitCanvas).observe(stage);
  // Fullscreen takes the ring's room back even where the stage keeps its size.
  document.addEventListener('fullscreenchange', FitCanvas);
  WatchPixelRatio();
}
