// What the page's modules share: the picture's size, the page's address,
// its parts and the state of the run.

export const kWidth = 320;
export const kHeight = 200;
// The page's own title, for an issue that gives no name.
export const kPageTitle = document.title;
export const kParameters = new URLSearchParams(location.search);

export const $ = (id) => document.getElementById(id);

// The page's parts, once the document is there (the script runs as soon
// as it arrives, to start the downloads).
export let canvas = null;
export let context = null;
export let stage = null;

export function FindParts() {
  canvas = $('screen');
  // Read back for screenshots and by scripts; a small canvas costs little on the CPU.
  context = canvas.getContext('2d', {alpha: false, willReadFrequently: true});
  stage = $('stage');
}

export const state = {
  module: null,
  running: null,     // the promise of the run in progress
  folder: '',        // the program's folder of the issue in use
  inArticle: false,
  place: null,       // where the program last said it is
  holdReached: null, // resolves the page's holdAtNextWait
  release: null,     // lets a held machine go on
  shownNames: new Map(),  // program folder -> the name the reader knows
  waitingKeys: null,  // keys pressed before the issue was all in
  holdEarly: false,  // a hold asked for before the program was there
  readingKey: null,  // where localStorage keeps the last reading of the issue in use
  speed: 1,
  // What the loading line shows, as a function that gives it in the page's
  // language, so that a switch of language shows it anew.
  loadingWords: null,
};
