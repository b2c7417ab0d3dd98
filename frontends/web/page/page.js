// The page around the magazine: fetches an issue into the program's file
// system, runs the program, sizes the canvas, takes keys (keyboard, on-screen
// keys, swipes), clicks, taps, the wheel and gamepads, saves screenshots,
// shows the article text and the end screen. In the address: ?issue=URL
// (another issue's folder), ?at=PLACE (where the magazine is, as velmira's
// --at; the address follows the reader), ?autostart=0 (a still poster until
// a click or a key), ?speed=X (as velmira's --speed), ?pixels=square
// (square pixels, scaled by a whole number) and ?embed=1 (the picture
// alone, for a frame).
// This module starts the others: the build joins them into one script, the
// page's page.js, in the order their imports give.

import {FollowHistory} from './address.js';
import {kIssueFiles} from './build_values.js';
import {ShowPageTexts, StartControls} from './controls.js';
import {FirstDownloads, StartsAtOnce} from './downloads.js';
import {FocusCanvas, KeysGoToProgram, StartInput} from './input.js';
import {FetchIssue, IssueAddress, UnreadIssue} from './issue_fetch.js';
import {Fill, StartLanguages, Tr, Translate, speech} from './languages.js';
import {ArticleClosed, ArticleOpened, PlaceChanged} from './mirror.js';
import {DescribeIssue, RunFetchedIssue} from './open_issue.js';
import {kParameters, $, FindParts, canvas, context, state} from './page_state.js';
import {ShowProblems} from './problems.js';
import {Held, ReadingChanged, Restart} from './run.js';
import {FitCanvas, PutRows, StartScreen} from './screen.js';


// What the page offers to scripts and tests.
window.velmira = {
  // Resolves when the program next waits for a key, with its picture shown;
  // the machine then holds until goOn.
  holdAtNextWait() {
    return new Promise((resolve) => {
      state.holdReached = resolve;
      if (state.module) state.module._VelmiraHoldAtNextWait(); else state.holdEarly = true;
    });
  },
  goOn() {
    const release = state.release;
    state.release = null;
    if (release) release();
  },
  running: () => state.running !== null,
  ended: () => !$('end').hidden,
  emulatedMilliseconds: () => state.module ? state.module._VelmiraEmulatedMilliseconds() : 0,
  keyChecks: () => state.module ? state.module._VelmiraKeyChecks() : 0,
  inArticle: () => state.inArticle,
  place: () => state.place,
};

// The service worker keeps the page and its sample issue for reading with
// no network, and lets the browser install the page as an app. It is
// registered once the page has all its files, so as not to compete with
// them; a newer build's worker, fetched whole meanwhile, takes over then,
// for the next load.
function StartOffline() {
  if (!('serviceWorker' in navigator)) return;
  const takeOver = (worker) => {
    if (worker && navigator.serviceWorker.controller) worker.postMessage('take-over');
  };
  const watch = (worker) => {
    if (!worker) return;
    worker.addEventListener('statechange', () => {
      if (worker.state === 'installed') takeOver(worker);
    });
  };
  navigator.serviceWorker.register('sw.js').then((registration) => {
    takeOver(registration.waiting);
    watch(registration.installing);
    registration.addEventListener('updatefound', () => watch(registration.installing));
  }, () => {
    // A page opened as a file, or a browser without workers: online only.
  });
}

// The downloads start as soon as this script runs, where start.js has not
// started them already: the WebAssembly, the program's script and the
// issue's pictures (downloads.js); issue.ini and another issue's articles
// with them, the sample's articles once the program is in, as the first
// picture needs none of them.
function StartDownloads() {
  let programIn = null;
  const articlesAfter = new Promise((resolve) => {
    programIn = resolve;
  });
  const first = FirstDownloads();
  const wasm = first.wasm;
  const script = first.script.catch(() => {
    throw new Error(Tr('cannot load velmira.js'));
  });
  const asked = new URLSearchParams(location.search).get('issue');
  const address = asked ? IssueAddress(asked) : {base: new URL('issue/', location.href)};
  if (address.problem) {
    return {wasm, script, programIn, issue: UnreadIssue(address.problem), shownName: asked};
  }
  // The issue is named as the reader gave it, without the last '/'.
  const shownName = asked ? address.base.href.replace(/\/$/, '') : 'issue';
  // The sample's files are the build's: no need to read its index first.
  // Its articles, from the page's own server, would take that server's
  // connections from the program's files: they wait for those.
  const issue = {...FetchIssue(address.base, asked ? null : kIssueFiles,
                               asked ? null : articlesAfter),
                 sample: !asked};
  return {wasm, script, programIn, issue, shownName};
}

// ?autostart=0: the main menu's picture, made when the page was built,
// stands still until a click on it or a key; nothing is fetched or run
// before. Resolves then.
async function Poster() {
  $('loading').hidden = true;
  const start = $('start');
  start.hidden = false;
  // Another issue's poster is its own main menu, when its folder has one.
  const asked = kParameters.get('issue');
  const base = asked ? IssueAddress(asked).base : null;
  const posters = base ? [new URL('poster.png', base).href, 'poster.png'] : ['poster.png'];
  const draw = (left) => {
    if (!left.length) return;  // No poster: the button on black still starts the magazine.
    const image = new Image();
    image.src = left[0];
    image.decode().then(() => context.drawImage(image, 0, 0), () => draw(left.slice(1)));
  };
  draw(posters);
  await new Promise((resolve) => {
    const started = (event) => {
      if (event.type === 'keydown') {
        // Keys that move among the page's controls, or go to one, leave it still.
        if (!KeysGoToProgram(event) || event.key === 'Tab') return;
        event.preventDefault();
      }
      start.removeEventListener('click', started);
      canvas.removeEventListener('click', started);
      document.removeEventListener('keydown', started, true);
      resolve();
    };
    start.addEventListener('click', started);
    canvas.addEventListener('click', started);
    document.addEventListener('keydown', started, true);
  });
  start.hidden = true;
  $('loading').hidden = false;
  FocusCanvas();
}

async function Start(early, languages) {
  FindParts();
  StartControls();
  StartInput();
  StartScreen();
  // Back or Forward: the magazine goes to the entry's place.
  FollowHistory((at) => {
    if (state.module && state.folder) Restart(state.folder, false, at);
  });
  FitCanvas();
  // The program's texts too come from the catalogue: it is in before the program.
  await languages.ready;
  if (speech.catalogues.has(languages.first)) speech.language = languages.first;
  ShowPageTexts();
  if (!early) await Poster();
  const downloads = early || StartDownloads();
  if (!downloads.issue.sample) DescribeIssue([]);
  await downloads.script;
  const page = {putRows: PutRows, held: Held, articleOpened: ArticleOpened,
                articleClosed: ArticleClosed, placeChanged: PlaceChanged,
                readingChanged: ReadingChanged, translate: Translate};
  state.module = await StartVelmiraModule({
    page,
    // Whatever stops the program for good is said, not left as a still picture.
    onAbort(what) {
      ShowProblems(() => [Fill(Tr('The magazine has stopped (%s). Reload the page to start it ' +
                                  'again.'), String(what))], true);
    },
    instantiateWasm(imports, receive) {
      WebAssembly.instantiateStreaming(downloads.wasm, imports)
          .catch(async () => WebAssembly.instantiate(
              await (await fetch('velmira.wasm')).arrayBuffer(), imports))
          .then((result) => receive(result.instance));
      return {};
    },
  });
  downloads.programIn();
  $('loading').hidden = true;
  if (state.holdEarly) state.module._VelmiraHoldAtNextWait();
  RunFetchedIssue(downloads.issue, downloads.shownName);
  Promise.all([...downloads.issue.files, downloads.issue.ini]).then(StartOffline);
}

const languages = StartLanguages();
// Opened as a file, the browser refuses the page its fetches and worker:
// it says so rather than loading for ever.
const fromDisk = location.protocol === 'file:';
const downloads = StartsAtOnce() ? StartDownloads() : null;
// Shown at once, and again in the page's language if its catalogue comes.
function FromDisk() {
  FindParts();
  state.loadingWords = () => Tr('The magazine runs only from a web server (http or https), ' +
                                'not from a file on the disk.');
  ShowPageTexts();
  languages.ready.then(ShowPageTexts, () => {});
}
const start = () => fromDisk ? FromDisk() : Start(downloads, languages).catch((error) => {
  state.loadingWords = () => Fill(Tr('The magazine cannot start: %s'), error.message);
  $('loading').textContent = state.loadingWords();
});
if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
else start();
