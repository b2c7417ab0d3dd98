// The page's controls (fullscreen, screenshots, from the beginning, text,
// speed, opening an issue, the language switch) and its texts in the
// page's language.

import {kLanguages} from './build_values.js';
import {FocusCanvas} from './input.js';
import {DroppedFiles} from './issue_fetch.js';
import {kLanguageNames, ChooseLanguage, Fill, Tr, speech} from './languages.js';
import {Announce, ToggleText} from './mirror.js';
import {IssueDescription, OpenFiles} from './open_issue.js';
import {kHeight, kParameters, kWidth, $, canvas, context, state} from './page_state.js';
import {AddressProblem, ShowProblemsAgain} from './problems.js';
import {ReadingChanged, Restart, Run, ShowEndText} from './run.js';
import {ShowRows} from './screen.js';

// The speeds velmira's --speed takes, as a factor of the standard machine.
const kSlowest = 0.01;
const kFastest = 100;

const controls = {
  shotNumber: 0,
  hintTimer: 0,  // hides the fullscreen hint
  hintWords: null,  // the hint shown, in the page's language
};

// The page's own texts in its language: those of index.html (kept there in
// English for a browser without scripts) and those shown at the time.
export function ShowPageTexts() {
  const html = document.documentElement;
  html.lang = speech.language;
  const text = (id, words) => { $(id).textContent = words; };
  const label = (element, words) => element.setAttribute('aria-label', words);
  document.querySelector('meta[name="description"]').content =
      Tr('\'Velmira #1\' Luty\'95, a Polish disk magazine of 1995, read in the browser');
  text('description-text', IssueDescription());
  text('credits', Tr('Articles and pictures by the magazine\'s editors; the reader by the ' +
                     'Velmira project.'));
  label(canvas, Tr('The magazine\'s screen: arrow keys move, Enter or a click on an entry ' +
                   'opens it, Esc goes back'));
  text('end-title', Tr('The program has ended'));
  text('again', Tr('Start again'));
  if (!state.loadingWords) text('loading', Tr('Loading…'));
  else text('loading', state.loadingWords());
  text('start', Tr('Start the magazine'));
  label($('touch-keys'), Tr('Keys'));
  const keys = document.querySelectorAll('#touch-keys button');
  const keyNames = [Tr('Up'), Tr('Down'), Tr('Left'), Tr('Right')];
  keyNames.forEach((name, i) => label(keys[i], name));
  label($('controls'), Tr('Page controls'));
  label($('controls-toggle'), Tr('Page controls'));
  text('fullscreen', Tr('Fullscreen'));
  text('screenshot', Tr('Screenshot'));
  text('from-start', Tr('From the beginning'));
  text('text-toggle', Tr('Text'));
  text('speed-label', Tr('Speed'));
  text('save-issue', Tr('Save issue (.zip)'));
  text('open-folder', Tr('Open issue folder…'));
  text('open-files', Tr('Open issue files…'));
  text('issue-files-label', Tr('The issue\'s files:'));
  // The switch names the language it goes to, in that language.
  const other = kLanguages[(kLanguages.indexOf(speech.language) + 1) % kLanguages.length];
  const button = $('language');
  button.hidden = kLanguages.length < 2;
  button.lang = other;
  button.textContent = other.toUpperCase();
  button.title = kLanguageNames[other] || other;
  button.dataset.language = other;
  if (controls.hintWords && !$('fullscreen-hint').hidden) {
    text('fullscreen-hint', controls.hintWords());
  }
  ShowProblemsAgain();
  if (state.module && !$('end').hidden) ShowEndText();
}

// The reader's switch: the page speaks the other language at once, and
// the next visit too.
async function SwitchLanguage(language) {
  if (!(await ChooseLanguage(language))) return;  // not fetched: the page stays as it is
  ShowPageTexts();
  Announce(kLanguageNames[language] || language);
}

// A control used, with the pointer or from the keyboard, gives the keys
// back to the program (and in an embedded page folds its menu).
function AfterClick() {
  if (kEmbedded) ShowEmbeddedControls(false);
  FocusCanvas();
}

// ?embed=1, in another page's frame: the picture fills the frame at 4:3,
// and the controls fold into one small menu over it.
const kEmbedded = kParameters.get('embed') === '1';

function ShowEmbeddedControls(shown) {
  document.documentElement.classList.toggle('controls-shown', shown);
  $('controls-toggle').setAttribute('aria-expanded', String(shown));
}

function StartEmbedded() {
  if (!kEmbedded) return;
  document.documentElement.classList.add('embedded');
  const toggle = $('controls-toggle');
  toggle.hidden = false;
  toggle.addEventListener('click', () => {
    const shown = toggle.getAttribute('aria-expanded') !== 'true';
    ShowEmbeddedControls(shown);
    if (shown) $('controls').querySelector('button:not([hidden])').focus();
  });
  $('controls').addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    ShowEmbeddedControls(false);
    toggle.focus();
  });
}

// Screenshots, named as the window's F12 names them.
function ShotName(number, suffix) {
  return `velmira-${String(number).padStart(4, '0')}${suffix}.png`;
}

function NextShotNumber() {
  let number = controls.shotNumber + 1;
  try {
    number = Math.max(number, Number(localStorage.getItem('velmira-shot') || 0) + 1);
    localStorage.setItem('velmira-shot', String(number));
  } catch (error) {
    // No storage (private mode, a file: page): count for this visit only.
  }
  controls.shotNumber = number;
  return number;
}

// The picture as a CRT showed it, 1280 x 960: each pixel 4 wide, and the
// row under the centre of each 4:3 row, as the window's copy is made.
function FourByThreePicture(picture) {
  const width = 1280;
  const height = 960;
  const fourByThree = new ImageData(width, height);
  const source = new Uint32Array(picture.data.buffer);
  const out = new Uint32Array(fourByThree.data.buffer);
  for (let y = 0; y < height; ++y) {
    const row = Math.floor((2 * y + 1) * kHeight / (2 * height)) * kWidth;
    for (let x = 0; x < width; ++x) out[y * width + x] = source[row + (x >> 2)];
  }
  const fourByThreeCanvas = document.createElement('canvas');
  fourByThreeCanvas.width = width;
  fourByThreeCanvas.height = height;
  fourByThreeCanvas.getContext('2d').putImageData(fourByThree, 0, 0);
  return fourByThreeCanvas;
}

// Resolves once the file is handed to the browser.
function Download(sourceCanvas, name) {
  return new Promise((resolve, reject) => sourceCanvas.toBlob((blob) => {
    if (!blob) {
      reject(new Error(Fill(Tr('%s could not be made'), name)));
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    resolve();
  }, 'image/png'));
}

async function SaveScreenshot() {
  const number = NextShotNumber();
  const names = [ShotName(number, ''), ShotName(number, '-4x3')];
  Announce(Fill(Tr('Saving the screenshot as %s and %s…'), names[0], names[1]));
  ShowRows();  // the picture as the program has it now
  try {
    await Promise.all([
      Download(canvas, names[0]),
      Download(FourByThreePicture(context.getImageData(0, 0, kWidth, kHeight)), names[1])]);
    Announce(Fill(Tr('Screenshot saved as %s and %s'), names[0], names[1]));
  } catch (error) {
    Announce(Fill(Tr('Screenshot not saved: %s'), error.message));
  }
}

// In fullscreen the browser keeps Esc for leaving it, unless the page
// locks the key (the Keyboard Lock API, for a top-level page): then a
// short press goes to the magazine and a long one leaves.
async function EnterFullscreen() {
  await $('reader').requestFullscreen();
  let locked = false;
  if (window.top === window && navigator.keyboard && navigator.keyboard.lock) {
    try {
      await navigator.keyboard.lock(['Escape']);
      locked = true;
    } catch (error) {
      // Not granted: the browser keeps Esc.
    }
  }
  const hint = $('fullscreen-hint');
  controls.hintWords = () => (locked ?
      Tr('Esc goes to the magazine: hold Esc to leave fullscreen.') :
      Tr('Esc leaves fullscreen in this browser, as does the Fullscreen button.'));
  hint.textContent = controls.hintWords();
  hint.hidden = false;
  Announce(hint.textContent);
  clearTimeout(controls.hintTimer);
  controls.hintTimer = setTimeout(() => { hint.hidden = true; }, 5000);
}

function FullscreenChanged() {
  if (document.fullscreenElement) return;
  $('fullscreen-hint').hidden = true;
  if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
}

// ?speed=X as velmira's --speed takes it; anything else is named.
function StartSpeed() {
  const select = $('speed');
  const asked = kParameters.get('speed');
  if (asked !== null) {
    // Plain decimals only: Number() would also take 0x10, 1e1 and ' 2 '.
    const speed = /^(\d+(\.\d*)?|\.\d+)$/.test(asked) ? Number(asked) : NaN;
    if (speed >= kSlowest && speed <= kFastest) {
      let option = [...select.options].find((item) => Number(item.value) === speed);
      if (!option) {
        option = new Option(`${speed}×`, String(speed));
        select.add(option);
      }
      select.value = option.value;
    } else {
      AddressProblem(() => Fill(
          Tr('?speed=%s is not a speed: give a factor from %s to %s. The magazine runs at 1×.'),
          asked, kSlowest, kFastest));
    }
  }
  state.speed = Number(select.value);
  select.addEventListener('change', () => {
    state.speed = Number(select.value);
    if (state.module) state.module._VelmiraSetSpeed(state.speed);
    Announce(Fill(Tr('Speed %s'), select.selectedOptions[0].textContent));
  });
}

export function StartControls() {
  StartEmbedded();
  const fullscreen = $('fullscreen');
  if (!document.fullscreenEnabled) fullscreen.hidden = true;
  fullscreen.addEventListener('click', (event) => {
    if (document.fullscreenElement) document.exitFullscreen();
    else EnterFullscreen().catch(() => {});
    AfterClick(event);
  });
  document.addEventListener('fullscreenchange', FullscreenChanged);
  StartSpeed();
  $('screenshot').addEventListener('click', (event) => {
    SaveScreenshot();
    AfterClick(event);
  });
  $('from-start').addEventListener('click', (event) => {
    ReadingChanged('');
    Restart(state.folder, true);
    AfterClick(event);
  });
  $('text-toggle').addEventListener('click', (event) => {
    ToggleText();
    AfterClick(event);
  });
  $('open-folder').addEventListener('click', () => $('folder-input').click());
  $('open-files').addEventListener('click', () => $('files-input').click());
  for (const id of ['folder-input', 'files-input']) {
    $(id).addEventListener('change', (event) => {
      if (event.target.files.length > 0) OpenFiles(event.target.files);
      event.target.value = '';
    });
  }
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    // The drop's lists and entries are only there while the event is
    // handled: each entry is taken before anything is awaited.
    const entries = [...event.dataTransfer.items].map((item) =>
      item.webkitGetAsEntry ? item.webkitGetAsEntry() : null);
    const plain = [...event.dataTransfer.files];
    const files = entries.some((entry) => entry) ? await DroppedFiles(entries) : [];
    OpenFiles(files.length > 0 ? files : plain);
  });
  $('again').addEventListener('click', () => Run(state.folder));
  $('language').addEventListener('click', () => SwitchLanguage($('language').dataset.language));
  $('menu').addEventListener('click', AfterClick);
}
