// The run loop: the program run on an issue's folder, held and let go,
// checked, stopped and started again; and the reading kept for the next visit.

import {RunStarts, TakeAskedPlace} from './address.js';
import {FocusCanvas, ForgetLockKeys, ReleaseAll} from './input.js';
import {Tr} from './languages.js';
import {Announce, ArticleClosed} from './mirror.js';
import {kPageTitle, $, state} from './page_state.js';
import {AddressProblem, ShowProblems} from './problems.js';
import {ShowRows} from './screen.js';

// The last reading, kept per issue so that the next visit goes on from it.
export function ReadingKey(shownName) {
  return `velmira-reading:${shownName}`;
}

export function KeptReading(key) {
  try {
    return localStorage.getItem(key) || '';
  } catch (error) {
    return '';  // no storage: every visit starts at the beginning
  }
}

// From the program at each of its waits; '' when the reading ended.
export function ReadingChanged(text) {
  if (!state.readingKey) return;
  try {
    if (text) localStorage.setItem(state.readingKey, text);
    else localStorage.removeItem(state.readingKey);
  } catch (error) {
    // No storage, or full: the next visit starts at the beginning.
  }
}

// Calls the program's function with text in its memory. (ccall would wait
// for a sleeping program to wake, and the issue is checked while it runs.)
export function WithText(text, call) {
  const module = state.module;
  const size = module.lengthBytesUTF8(text) + 1;
  const address = module._malloc(size);
  module.stringToUTF8(text, address, size);
  try {
    return call(address);
  } finally {
    module._free(address);
  }
}

// Checks the issue as the native program does: how many of the eleven
// files are there, how many of the two pictures are whole, the lines the
// native program writes about it, and the name issue.ini gives.
export function Check(folder) {
  const module = state.module;
  const found = WithText(folder, module._VelmiraCheckIssue);
  const words = InReadersWords(module.UTF8ToString(module._VelmiraIssueText()), folder);
  return {found, soundPictures: module._VelmiraSoundPictures(),
          lines: words.split('\n').filter((line) => line),
          name: module.UTF8ToString(module._VelmiraIssueName())};
}

// Checks the issue and names its problems on the page, and the issue.
function CheckIssue(folder) {
  const check = Check(folder);
  // Checked again in another language at a switch.
  let first = check.lines;
  ShowProblems(() => {
    const lines = first || Check(folder).lines;
    first = null;
    return lines;
  });
  // Once the program has said where it is, its words name the issue and the place.
  if (!state.place) {
    document.title = check.name || kPageTitle;
    $('issue-name').textContent = check.name || kPageTitle;
  }
  return check.found;
}

// The program's words about folder, with the folder named as the reader knows it.
function InReadersWords(text, folder) {
  return text.split(folder).join(state.shownNames.get(folder) || folder);
}

// Whether the issue in folder has the place at; when not, the address's
// problem says so, naming every place there is.
function HasPlace(folder, at) {
  const module = state.module;
  if (WithText(folder, (where) => WithText(at, (place) => module._VelmiraHasPlace(where, place)))) {
    return true;
  }
  const words = () => {
    WithText(folder, (where) => WithText(at, (place) => module._VelmiraHasPlace(where, place)));
    return InReadersWords(module.UTF8ToString(module._VelmiraIssueText()), folder).trim();
  };
  AddressProblem(words);
  return false;
}

// Runs the program on folder unless it holds none of the issue's files.
// With filesIn (files still arriving), the check waits for them. At the
// first run, or with at, it goes to the place the address names.
export async function Run(folder, filesIn = null, fresh = false, at = '') {
  state.folder = folder;
  $('end').hidden = true;
  // Named before the issue's own problems, which the check shows after it.
  // An empty ?at= is named as a place the issue lacks would be.
  let place = at || TakeAskedPlace();
  if (place !== null && !HasPlace(folder, place)) place = '';
  place = place || '';
  if (filesIn) filesIn.then(() => CheckIssue(folder));
  else if (CheckIssue(folder) === 0) return -1;
  ForgetLockKeys();
  state.place = null;
  FocusCanvas();
  performance.mark('velmira-run');
  const reading = fresh || !state.readingKey ? '' : KeptReading(state.readingKey);
  RunStarts();
  const run = state.module.ccall('VelmiraRun', 'number', ['string', 'number', 'string', 'string'],
                                 [folder, state.speed, reading, place], {async: true});
  state.running = run;
  const status = await run;
  state.running = null;
  ShowRows();
  ReleaseAll();
  if (state.inArticle) ArticleClosed();
  if (status >= 0) ShowEnd();
  return status;
}

function ShowEnd() {
  ShowEndText();
  $('end').hidden = false;
  $('again').focus();
  Announce(Tr('The program has ended'));
}

// The console's last text and the host's line about a runtime error, in
// the page's language at the time.
export function ShowEndText() {
  $('console').textContent =
      InReadersWords(state.module.UTF8ToString(state.module._VelmiraEndText()), state.folder);
}

async function StopRun() {
  if (!state.running) return;
  const running = state.running;
  state.module._VelmiraStop();
  if (state.release) state.release();
  await running;
}

export async function Restart(folder, fresh = false, at = '') {
  await StopRun();
  Run(folder, null, fresh, at);
}

export function Held() {
  // What waits for the next frame is shown with the picture held.
  ShowRows();
  return new Promise((resolve) => {
    state.release = resolve;
    const reached = state.holdReached;
    state.holdReached = null;
    if (reached) reached();
  });
}
