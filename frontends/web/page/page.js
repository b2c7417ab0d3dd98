// The page around the magazine: fetches an issue into the program's file
// system, runs the program, sizes the canvas, takes keys (keyboard, on-screen
// keys, swipes), clicks, taps, the wheel and gamepads, saves screenshots,
// shows the article text and the end screen. In the address: ?issue=URL
// (another issue's folder), ?autostart=0 (a still poster until a click or a
// key), ?speed=X (as velmira's --speed) and ?pixels=square (square pixels,
// scaled by a whole number).
'use strict';

(() => {
  const kWidth = 320;
  const kHeight = 200;
  // The two picture files, then the nine article files: the build writes
  // in the list of platform/file_formats.h.
  const kIssueFiles = JSON.parse('@VELMIRA_ISSUE_FILES_JSON@');
  // The issue's own words, a twelfth file it may hold.
  const kIssueIni = 'issue.ini';
  // The page's own title, for an issue that gives no name.
  const kPageTitle = document.title;
  const kParameters = new URLSearchParams(location.search);
  const kAutostart = kParameters.get('autostart') !== '0';
  const kSquarePixels = kParameters.get('pixels') === 'square';
  // The speeds velmira's --speed takes, as a factor of the standard machine.
  const kSlowest = 0.01;
  const kFastest = 100;
  // PC scan codes (set 1) of the keys by their place on the keyboard;
  // 0xE0xx for the extended keys.
  const kScanCodes = {
    Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06,
    Digit6: 0x07, Digit7: 0x08, Digit8: 0x09, Digit9: 0x0A, Digit0: 0x0B, Minus: 0x0C,
    Equal: 0x0D, Backspace: 0x0E, Tab: 0x0F, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13,
    KeyT: 0x14, KeyY: 0x15, KeyU: 0x16, KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1A,
    BracketRight: 0x1B, Enter: 0x1C, ControlLeft: 0x1D, KeyA: 0x1E, KeyS: 0x1F, KeyD: 0x20,
    KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27,
    Quote: 0x28, Backquote: 0x29, ShiftLeft: 0x2A, Backslash: 0x2B, KeyZ: 0x2C, KeyX: 0x2D,
    KeyC: 0x2E, KeyV: 0x2F, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34,
    Slash: 0x35, ShiftRight: 0x36, NumpadMultiply: 0x37, AltLeft: 0x38, Space: 0x39,
    CapsLock: 0x3A, NumLock: 0x45, ScrollLock: 0x46, Numpad7: 0x47, Numpad8: 0x48,
    Numpad9: 0x49, NumpadSubtract: 0x4A, Numpad4: 0x4B, Numpad5: 0x4C, Numpad6: 0x4D,
    NumpadAdd: 0x4E, Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52,
    NumpadDecimal: 0x53, IntlBackslash: 0x56, NumpadEnter: 0xE01C, ControlRight: 0xE01D,
    NumpadDivide: 0xE035, AltRight: 0xE038, Home: 0xE047, ArrowUp: 0xE048, PageUp: 0xE049,
    ArrowLeft: 0xE04B, ArrowRight: 0xE04D, End: 0xE04F, ArrowDown: 0xE050, PageDown: 0xE051,
    Insert: 0xE052, Delete: 0xE053,
  };
  const kScanUp = 0xE048;
  const kScanDown = 0xE050;
  const kScanLeft = 0xE04B;
  const kScanRight = 0xE04D;
  const kScanEnter = 0x1C;
  // Keys whose browser action (scrolling, leaving the page, finding) the page
  // takes over; character keys only without Ctrl, Alt or Meta, so the
  // browser's shortcuts stay.
  const kHeldByPage = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Enter',
                               'NumpadEnter', 'Escape', 'Space', 'PageUp', 'PageDown', 'Home',
                               'End', 'Backspace']);
  const kSwipeDistance = 40;  // CSS pixels
  const kWheelNotch = 100;    // CSS pixels of wheel travel for one step
  const kPointerRestMs = 2000;
  // The standard gamepad's buttons and the stick's dead zone.
  const kPadA = 0;
  const kPadB = 1;
  const kPadLeftShoulder = 4;
  const kPadRightShoulder = 5;
  const kPadUp = 12;
  const kPadDown = 13;
  const kPadLeft = 14;
  const kPadRight = 15;
  const kStickDeadZone = 0.5;
  // Lines of an article on one page of the program's viewer.
  const kLinesPerPage = 20;
  // The languages the page speaks, English first; the build writes in those
  // of po/LINGUAS, each with its catalogue in locale/LANG.json.
  const kLanguages = JSON.parse('@VELMIRA_PAGE_LANGUAGES_JSON@');
  // Each language's name in itself, for the switch.
  const kLanguageNames = {en: 'English', pl: 'Polski'};
  const kLanguageKey = 'velmira-language';

  const $ = (id) => document.getElementById(id);

  // ---- the page's language: its own texts and those of the C++ compiled
  // into it come from one catalogue, po/LANG.po made into locale/LANG.json

  const speech = {
    language: 'en',
    catalogues: new Map([['en', null]]),  // language -> its catalogue, once fetched
    fetching: new Map(),  // language -> the promise of its catalogue
  };

  // Gettext's Plural-Forms rule, as the build parsed it into a tree.
  function PluralForm(rule, n) {
    if (rule === 'n') return n;
    if (typeof rule === 'number') return rule;
    const [operator, ...operands] = rule;
    const at = (i) => PluralForm(operands[i], n);
    switch (operator) {
      case '?:': return at(0) ? at(1) : at(2);
      case '!': return at(0) ? 0 : 1;
      case '||': return at(0) || at(1) ? 1 : 0;
      case '&&': return at(0) && at(1) ? 1 : 0;
      case '==': return at(0) === at(1) ? 1 : 0;
      case '!=': return at(0) !== at(1) ? 1 : 0;
      case '<': return at(0) < at(1) ? 1 : 0;
      case '>': return at(0) > at(1) ? 1 : 0;
      case '<=': return at(0) <= at(1) ? 1 : 0;
      case '>=': return at(0) >= at(1) ? 1 : 0;
      case '+': return at(0) + at(1);
      case '-': return at(0) - at(1);
      case '*': return at(0) * at(1);
      case '/': return at(1) ? Math.trunc(at(0) / at(1)) : 0;
      case '%': return at(1) ? at(0) % at(1) : 0;
      default: return 0;
    }
  }

  // The text in the page's language (the form for count where plural is
  // given), or the English one where the catalogue has none.
  function Translate(english, plural, count) {
    const catalogue = speech.catalogues.get(speech.language);
    const found = catalogue ? catalogue.messages[english] : undefined;
    if (plural === null || plural === undefined) return typeof found === 'string' ? found : english;
    if (Array.isArray(found)) {
      const form = found[PluralForm(catalogue.plural, Math.abs(Math.trunc(count)))];
      if (form) return form;
    }
    return count === 1 ? english : plural;
  }

  function Tr(english) {
    return Translate(english, null, 1);
  }

  function TrPlural(singular, plural, count) {
    return Translate(singular, plural, count);
  }

  // A text's placeholders filled in order: %s and %d each take the next
  // value, %% is a percent sign.
  function Fill(text, ...values) {
    let next = 0;
    return text.replace(/%[sd%]/g, (directive) =>
      directive === '%%' ? '%' : String(values[next++]));
  }

  // The texts in each language the page has a catalogue of, for words made
  // once from what is gone by the time the reader switches.
  function InEveryLanguage(words) {
    const shown = speech.language;
    const every = {};
    try {
      for (const [language] of speech.catalogues) {
        speech.language = language;
        every[language] = words();
      }
    } finally {
      speech.language = shown;
    }
    return () => every[speech.language] || every.en;
  }

  // The language a reader chose here before, else the first of the
  // browser's languages that the page speaks, else English.
  function FirstLanguage() {
    try {
      const saved = localStorage.getItem(kLanguageKey);
      if (kLanguages.includes(saved)) return saved;
    } catch (error) {
      // No storage: the browser's languages decide.
    }
    for (const tag of navigator.languages || [navigator.language || '']) {
      const language = String(tag).toLowerCase().split('-')[0];
      if (kLanguages.includes(language)) return language;
    }
    return 'en';
  }

  // Resolves with the language's catalogue fetched (English has none);
  // without it the page speaks English.
  function FetchCatalogue(language) {
    if (!speech.fetching.has(language)) speech.fetching.set(language, FetchOne(language));
    return speech.fetching.get(language);
  }

  async function FetchOne(language) {
    if (speech.catalogues.has(language)) return;
    try {
      const response = await fetch(`locale/${language}.json`);
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      speech.catalogues.set(language, await response.json());
    } catch (error) {
      console.warn(`locale/${language}.json: ${error.message}; the page speaks English`);
    }
  }

  // The page's own texts in its language: those of index.html (kept there in
  // English for a browser without scripts) and those shown at the time.
  function ShowPageTexts() {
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
    if (state.hintWords && !$('fullscreen-hint').hidden) text('fullscreen-hint', state.hintWords());
    if (state.problemWords) ShowProblems(state.problemWords, state.nothingShown);
    if (state.module && !$('end').hidden) ShowEndText();
  }

  // The heading's words: of the sample issue, or of any other.
  function IssueDescription() {
    return state.ownIssue ?
        Tr('A Polish disk magazine of February 1995, its menus, articles and pictures read in ' +
           'the browser on an emulated PC.') :
        Tr('An issue of a disk magazine, read in the browser on an emulated PC.');
  }

  // The reader's switch: the page speaks the other language at once, and
  // the next visit too.
  async function SwitchLanguage(language) {
    await FetchCatalogue(language);
    if (!speech.catalogues.has(language)) return;  // not fetched: the page stays as it is
    speech.language = language;
    try {
      localStorage.setItem(kLanguageKey, language);
    } catch (error) {
      // No storage: for this visit only.
    }
    ShowPageTexts();
    Announce(kLanguageNames[language] || language);
  }

  function StartLanguages() {
    const first = FirstLanguage();
    return {first, ready: FetchCatalogue(first)};
  }

  // The other languages' catalogues, once the magazine is on its way, so
  // that the switch changes the page at once.
  function FetchOtherCatalogues() {
    for (const language of kLanguages) FetchCatalogue(language);
  }
  // The page's parts, once the document is there (this script runs as soon
  // as it arrives, to start the downloads).
  let canvas = null;
  let context = null;
  let stage = null;

  const state = {
    module: null,
    running: null,     // the promise of the run in progress
    folder: '',        // the program's folder of the issue in use
    issueNumber: 0,    // folders /issue1, /issue2, ... one per issue put in
    pressed: new Set(),
    inArticle: false,
    articleLines: [],  // the open article's text, a line each
    place: null,       // where the program last said it is
    firstPicture: false,
    pixels: null,      // ImageData over the front end's pixels
    holdReached: null, // resolves the page's holdAtNextWait
    release: null,     // lets a held machine go on
    shotNumber: 0,
    locks: null,  // the lock keys as last told to the machine
    shownNames: new Map(),  // program folder -> the name the reader knows
    waitingKeys: null,  // keys pressed before the issue was all in
    holdEarly: false,  // a hold asked for before the program was there
    readingKey: null,  // where localStorage keeps the last reading of the issue in use
    speed: 1,
    addressProblems: [],  // what is wrong in the page's address, named with the issue's
    pixelRatio: null,  // the media query that tells of a new device pixel ratio
    hintTimer: 0,  // hides the fullscreen hint
    // What is shown, as functions that give it in the page's language, so
    // that a switch of language shows it anew.
    problemWords: null,
    nothingShown: false,
    hintWords: null,
    loadingWords: null,
    ownIssue: true,  // the page's own sample issue, as its words say
  };

  // ---- the canvas

  function FitCanvas() {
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
    state.pixelRatio = query;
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
  function PutRows(address, first, count) {
    const heap = state.module.HEAPU8;
    if (!state.pixels || state.pixels.data.byteOffset !== address ||
        state.pixels.data.buffer !== heap.buffer) {
      state.pixels = new ImageData(new Uint8ClampedArray(heap.buffer, address, kWidth * kHeight * 4),
                                   kWidth, kHeight);
    }
    context.putImageData(state.pixels, 0, 0, 0, first, kWidth, count);
    if (!state.firstPicture && AnyColour(state.pixels, first, count)) {
      state.firstPicture = true;
      requestAnimationFrame(() => performance.mark('velmira-first-picture'));
    }
  }

  // ---- keys

  function Key(scanCode, pressed) {
    if (!state.running) return;
    // Until every file of the issue is in, keys wait, so no article can be
    // opened before its file has arrived.
    if (state.waitingKeys) {
      state.waitingKeys.push([scanCode, pressed]);
      return;
    }
    if (pressed) state.pressed.add(scanCode); else state.pressed.delete(scanCode);
    state.module._VelmiraKey(scanCode, pressed ? 1 : 0);
  }

  function ReleaseAll() {
    for (const scanCode of [...state.pressed]) Key(scanCode, false);
  }

  // The canvas, and the menu's list that mirrors it, give their keys to the program.
  function KeysGoToProgram(event) {
    const target = event.target;
    return target === canvas || target === $('menu') || target === document.body ||
           target === document.documentElement;
  }

  function KeyDown(event) {
    if (!KeysGoToProgram(event)) return;
    const scanCode = kScanCodes[event.code];
    if (scanCode === undefined) return;
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    if (kHeldByPage.has(event.code) || (plain && event.key.length === 1)) event.preventDefault();
    if (!event.repeat) {
      TakeLockKeys(event);
      Key(scanCode, true);  // the emulated keyboard repeats by itself
    }
  }

  // The emulated keyboard follows the host's Caps Lock and Num Lock, learnt
  // from the events; a press of a lock key itself toggles it there.
  function TakeLockKeys(event) {
    if (!state.running || event.code === 'CapsLock' || event.code === 'NumLock') return;
    const locks = `${event.getModifierState('CapsLock')} ${event.getModifierState('NumLock')}`;
    if (locks === state.locks) return;
    state.locks = locks;
    state.module._VelmiraLockKeys(event.getModifierState('CapsLock') ? 1 : 0,
                                  event.getModifierState('NumLock') ? 1 : 0);
  }

  function KeyUp(event) {
    const scanCode = kScanCodes[event.code];
    if (scanCode === undefined || !state.pressed.has(scanCode)) return;
    event.preventDefault();
    Key(scanCode, false);
  }

  function FocusCanvas() {
    canvas.focus({preventScroll: true});
  }

  // A control used, with the pointer or from the keyboard, gives the keys
  // back to the program.
  function AfterClick() {
    FocusCanvas();
  }

  function StartTouchKeys() {
    for (const button of document.querySelectorAll('#touch-keys button')) {
      const scanCode = Number(button.dataset.scan);
      const up = (event) => {
        if (button.hasPointerCapture(event.pointerId)) button.releasePointerCapture(event.pointerId);
        if (state.pressed.has(scanCode)) Key(scanCode, false);
      };
      button.addEventListener('pointerdown', (event) => {
        event.preventDefault();  // no focus move, no text selection, no double-tap zoom
        button.setPointerCapture(event.pointerId);
        Key(scanCode, true);
      });
      button.addEventListener('pointerup', up);
      button.addEventListener('pointercancel', up);
      button.addEventListener('contextmenu', (event) => event.preventDefault());
      // A keyboard or a screen reader presses the button as a whole.
      button.addEventListener('click', (event) => {
        if (event.detail !== 0) return;
        Key(scanCode, true);
        Key(scanCode, false);
      });
    }
  }

  // In an article a horizontal swipe turns the page: to the left for the
  // next, to the right for the previous, as in a book.
  function StartSwipes() {
    let start = null;
    canvas.addEventListener('touchstart', (event) => {
      document.body.classList.add('touch');
      start = event.touches.length === 1 ? {x: event.touches[0].clientX,
                                            y: event.touches[0].clientY} : null;
    }, {passive: true});
    canvas.addEventListener('touchend', (event) => {
      if (!start || !state.inArticle || event.changedTouches.length !== 1) return;
      const dx = event.changedTouches[0].clientX - start.x;
      const dy = event.changedTouches[0].clientY - start.y;
      start = null;
      if (Math.abs(dx) < kSwipeDistance || Math.abs(dx) < 2 * Math.abs(dy)) return;
      const scanCode = dx < 0 ? kScanRight : kScanLeft;
      Key(scanCode, true);
      Key(scanCode, false);
    });
  }

  // ---- pointing: the program reports its menus to the front end, which
  // turns a click or tap on an entry into the keys that lead there

  // Asks of the pointer count only while the program runs with its issue in.
  function Ask(call) {
    if (!state.running || state.waitingKeys) return;
    call(state.module);
  }

  // The pixel of the 320 x 200 picture under the event, or null.
  function PicturePoint(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * kWidth / box.width);
    const y = Math.floor((event.clientY - box.top) * kHeight / box.height);
    return x >= 0 && y >= 0 && x < kWidth && y < kHeight ? {x, y} : null;
  }

  function StartPointing() {
    canvas.addEventListener('click', (event) => {
      const point = event.button === 0 ? PicturePoint(event) : null;
      if (point) Ask((module) => module._VelmiraPoint(point.x, point.y));
    });
    // The right button goes back, and so does the mouse's back button,
    // instead of the browser's history, which goes back as the button comes
    // up unless the page takes that. A long touch opens no menu and does not
    // go back.
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.addEventListener('pointerup', (event) => {
      if (event.pointerType === 'touch' || (event.button !== 2 && event.button !== 3)) return;
      event.preventDefault();
      Ask((module) => module._VelmiraBack());
    });
    let travel = 0;
    canvas.addEventListener('wheel', (event) => {
      event.preventDefault();
      const lines = event.deltaMode === WheelEvent.DOM_DELTA_LINE;
      travel += event.deltaY * (lines ? kWheelNotch / 3 : 1);
      while (Math.abs(travel) >= kWheelNotch) {
        const forward = travel > 0;
        travel -= forward ? kWheelNotch : -kWheelNotch;
        Ask((module) => module._VelmiraStep(forward ? 1 : 0));
      }
    }, {passive: false});
    let resting = 0;
    canvas.addEventListener('pointermove', () => {
      canvas.classList.remove('resting');
      clearTimeout(resting);
      resting = setTimeout(() => canvas.classList.add('resting'), kPointerRestMs);
    });
  }

  // Gamepads, polled at the display's frames while one is connected: the
  // D-pad and the left stick are the arrow keys (held, they repeat as keys
  // do), A is Enter, B goes back, the shoulders turn pages.
  function StartGamepads() {
    if (!navigator.getGamepads) return;
    const held = new Map();  // scan code -> down
    let buttonsBefore = [];
    let polling = false;
    const pads = () => [...navigator.getGamepads()].filter((pad) => pad && pad.connected);
    const poll = () => {
      const connected = pads();
      const pressed = (index) => connected.some((pad) => pad.buttons[index] &&
                                                         pad.buttons[index].pressed);
      const axis = (index) => connected.reduce((value, pad) => {
        const at = pad.axes[index] || 0;
        return Math.abs(at) > Math.abs(value) ? at : value;
      }, 0);
      const directions = [
        [kScanUp, pressed(kPadUp) || axis(1) < -kStickDeadZone],
        [kScanDown, pressed(kPadDown) || axis(1) > kStickDeadZone],
        [kScanLeft, pressed(kPadLeft) || axis(0) < -kStickDeadZone],
        [kScanRight, pressed(kPadRight) || axis(0) > kStickDeadZone],
        [kScanEnter, pressed(kPadA)],
      ];
      for (const [scanCode, down] of directions) {
        if (down === (held.get(scanCode) || false)) continue;
        held.set(scanCode, down);
        Key(scanCode, down);
      }
      const buttons = [kPadB, kPadLeftShoulder, kPadRightShoulder].map(pressed);
      const pushed = (i) => buttons[i] && !buttonsBefore[i];
      if (pushed(0)) Ask((module) => module._VelmiraBack());
      if (pushed(1)) Ask((module) => module._VelmiraTurnPage(0));
      if (pushed(2)) Ask((module) => module._VelmiraTurnPage(1));
      buttonsBefore = buttons;
      polling = connected.length > 0;
      if (polling) requestAnimationFrame(poll);
    };
    const start = () => {
      if (polling) return;
      polling = true;
      requestAnimationFrame(poll);
    };
    window.addEventListener('gamepadconnected', start);
    if (pads().length > 0) start();
  }

  // ---- screenshots, named as the window's F12 names them

  function ShotName(number, suffix) {
    return `velmira-${String(number).padStart(4, '0')}${suffix}.png`;
  }

  function NextShotNumber() {
    let number = state.shotNumber + 1;
    try {
      number = Math.max(number, Number(localStorage.getItem('velmira-shot') || 0) + 1);
      localStorage.setItem('velmira-shot', String(number));
    } catch (error) {
      // No storage (private mode, a file: page): count for this visit only.
    }
    state.shotNumber = number;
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
    try {
      await Promise.all([
        Download(canvas, names[0]),
        Download(FourByThreePicture(context.getImageData(0, 0, kWidth, kHeight)), names[1])]);
      Announce(Fill(Tr('Screenshot saved as %s and %s'), names[0], names[1]));
    } catch (error) {
      Announce(Fill(Tr('Screenshot not saved: %s'), error.message));
    }
  }

  // ---- text for screen readers and copying

  // The magazine's words (menus, titles, "strona" as its viewer shows it)
  // are Polish, the page's own in the page's language.
  function Announce(text, lang = speech.language) {
    const announce = $('announce');
    announce.lang = lang;
    announce.textContent = text;
  }

  function ArticleOpened(text) {
    state.inArticle = true;
    state.articleLines = text.split('\n');
  }

  function ArticleClosed() {
    state.inArticle = false;
    state.articleLines = [];
    $('article-text').textContent = '';
  }

  // The text panel and the list mirror the program's place: a menu's entries
  // as options with the highlighted one active, or the article's page on
  // the screen. The title and the heading name the issue and the place; what
  // changed is announced.
  function PlaceChanged(place) {
    const before = state.place;
    state.place = place;
    document.title = place.title;
    $('issue-name').textContent = place.name;
    const menu = $('menu');
    const text = $('article-text');
    menu.hidden = place.kind !== 'menu';
    text.hidden = place.kind !== 'article';
    if (place.kind === 'menu') {
      const sameMenu = before && before.kind === 'menu' && before.menu === place.menu;
      if (!sameMenu) {
        $('article-title').textContent = place.menu;
        menu.replaceChildren(...place.entries.map((entry, i) => {
          const option = document.createElement('li');
          option.id = `menu-entry-${i + 1}`;
          option.setAttribute('role', 'option');
          option.textContent = entry.name;
          option.addEventListener('click', () => {
            Ask((module) => module._VelmiraPoint(entry.x, entry.y));
          });
          return option;
        }));
      }
      menu.querySelectorAll('li').forEach((option, i) => {
        option.setAttribute('aria-selected', String(i + 1 === place.highlighted));
      });
      menu.setAttribute('aria-activedescendant', `menu-entry-${place.highlighted}`);
      const entry = place.entries[place.highlighted - 1];
      const where = `${entry ? entry.name : ''}, ${place.highlighted} z ${place.entries.length}`;
      Announce(sameMenu ? where : `${place.menu}: ${where}`, 'pl');
    } else if (place.kind === 'article') {
      const samePage = before && before.kind === 'article' && before.article === place.article;
      $('article-title').textContent = place.article;
      const first = (place.page - 1) * kLinesPerPage;
      text.textContent = state.articleLines.slice(first, first + kLinesPerPage).join('\n');
      const page = `strona ${place.page} z ${place.pages}`;
      Announce(samePage ? page : `${place.article}, ${page}`, 'pl');
    }
    ShowTextPanel();
  }

  // The panel is a tab stop only while shown: the list in a menu, the box
  // itself (a scroller) in an article.
  function ShowTextPanel() {
    const on = $('text-toggle').getAttribute('aria-pressed') === 'true';
    const panel = $('article');
    panel.classList.toggle('visually-hidden', !on);
    const inMenu = state.place && state.place.kind === 'menu';
    $('menu').tabIndex = on && inMenu ? 0 : -1;
    if (on && !inMenu) panel.tabIndex = 0; else panel.removeAttribute('tabindex');
  }

  function ToggleText() {
    const button = $('text-toggle');
    const on = button.getAttribute('aria-pressed') !== 'true';
    button.setAttribute('aria-pressed', String(on));
    $('view').classList.toggle('text-shown', on);
    ShowTextPanel();
    requestAnimationFrame(FitCanvas);
  }

  // ---- the issue

  // The issue's problems below the controls; where the page shows no
  // magazine at all (nothingShown), what kept it from one is written over
  // the empty screen.
  // lines: the lines, or a function that gives them in the page's language.
  function ShowProblems(lines, nothingShown = false) {
    const words = typeof lines === 'function' ? lines : () => lines;
    state.problemWords = words;
    state.nothingShown = nothingShown;
    const problems = $('problems');
    const all = [...state.addressProblems.map((problem) => problem()), ...words()];
    problems.textContent = all.join('\n');
    problems.hidden = all.length === 0;
    problems.classList.toggle('nothing-shown', nothingShown);
  }

  function NothingShown() {
    return !state.running && $('end').hidden;
  }

  // A folder of the program's file system for an issue, and the name that
  // the page's messages give it (where the files came from).
  function NewFolder(shownName) {
    state.issueNumber += 1;
    const folder = `/velmira-issue-${state.issueNumber}`;
    state.module.FS.mkdir(folder);
    state.shownNames.set(folder, shownName);
    return folder;
  }

  // The program's words about folder, with the folder named as the reader knows it.
  function InReadersWords(text, folder) {
    return text.split(folder).join(state.shownNames.get(folder) || folder);
  }

  // One request: the bytes, or what the server answered instead
  // ({status, statusText}), or that no answer came at all ({unreachable}).
  async function Fetched(url) {
    try {
      const response = await fetch(url);
      // The body is read even when it only says "not found", so the
      // request completes rather than being dropped.
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (response.ok) return {url, bytes};
      return {url, status: response.status, statusText: response.statusText};
    } catch (error) {
      return {url, unreachable: true};
    }
  }

  // Fetches an issue's files from the folder base. Its index.json (as
  // velmira-issue build and the web build write it) gives the names as
  // stored; without one the first picture is asked for in lower case, then
  // in upper case, and the case that answered is the folder's: each other
  // name is asked for once. Gives one promise a file, in the order of
  // kIssueFiles, and one for issue.ini, each of {name, bytes} or null; and
  // failure, a promise of what kept the whole folder from being read, or null.
  function FetchIssue(base) {
    const fetchFile = async (name) => ({name, ...(await Fetched(new URL(name, base).href))});
    const names = (async () => {
      const index = await fetchFile('index.json');
      if (index.unreachable) return {failure: {unreachable: index}};
      if (index.bytes) {
        try {
          const listed = JSON.parse(new TextDecoder().decode(index.bytes)).files;
          if (Array.isArray(listed)) return {stored: listed.map(String)};
        } catch (error) {
          // Not an index after all: as if there were none.
        }
      }
      const lower = await fetchFile(kIssueFiles[0]);
      if (lower.bytes) return {upper: false, first: lower};
      if (lower.unreachable) return {failure: {unreachable: lower}};
      const upper = await fetchFile(kIssueFiles[0].toUpperCase());
      if (upper.bytes) return {upper: true, first: upper};
      if (upper.unreachable) return {failure: {unreachable: upper}};
      return {failure: {answers: [index, lower, upper]}};
    })();
    // The name name is stored under, or '' when the folder has none.
    const storedName = (found, name) => {
      if (found.stored) return found.stored.find((file) => file.toLowerCase() === name) || '';
      return found.upper ? name.toUpperCase() : name;
    };
    const fetchOne = async (name) => {
      const found = await names;
      if (found.failure) return null;
      if (found.first && name === kIssueFiles[0]) return found.first;
      const stored = storedName(found, name);
      const got = stored ? await fetchFile(stored) : null;
      return got && got.bytes ? got : null;
    };
    return {files: kIssueFiles.map(fetchOne), ini: fetchOne(kIssueIni),
            failure: names.then((found) => found.failure || null)};
  }

  // Why no issue could be read at base (the name shown for it: shownName),
  // in words: not found, refused by the other server, or no network.
  // Gives a function of the words in the page's language.
  async function FailureWords(failure, shownName) {
    if (failure.answers) {
      return () => [
        Fill(Tr('No issue at %s: the server answered'), shownName),
        ...failure.answers.map((answer) =>
          `  ${answer.url}: HTTP ${answer.status} ${answer.statusText}`.trimEnd()),
        Fill(Tr('Is the address right? The folder must hold file001.dat, file002.dat and the ' +
                'articles %s.'), kIssueFiles.slice(2).join(' '))];
    }
    const url = new URL(failure.unreachable.url);
    if (!navigator.onLine) {
      return () => [Fill(Tr('No network: %s could not be fetched.'), url.href),
                    Tr('Reload the page once the network is back.')];
    }
    if (url.origin !== location.origin) {
      // A request that the browser may not read still reaches a server that
      // is there: then that server refused the page (CORS).
      let reached = false;
      try {
        await fetch(url.href, {mode: 'no-cors', cache: 'no-store'});
        reached = true;
      } catch (error) {
        // Not there, or no network after all.
      }
      if (reached) {
        return () => [
          Fill(Tr('The server at %s does not let this page read %s (CORS).'), url.origin,
               shownName),
          Fill(Tr('Ask its owner to send the header "Access-Control-Allow-Origin: *" (or ' +
                  '"Access-Control-Allow-Origin: %s") with the issue\'s files.'),
               location.origin)];
      }
    }
    return () => [Fill(Tr('No answer from %s: %s could not be fetched.'), url.origin, url.href),
                  Tr('The server may be down or the address wrong, or there is no network.')];
  }

  // Files chosen or dropped: those whose names are the issue's, in any case.
  async function ReadChosenFiles(files) {
    const wanted = new Set([...kIssueFiles, kIssueIni]);
    const chosen = [...files].filter((file) => wanted.has(file.name.toLowerCase()));
    return Promise.all(chosen.map(async (file) => ({
      name: file.name, bytes: new Uint8Array(await file.arrayBuffer())})));
  }

  function PutIssue(files, shownName) {
    const folder = NewFolder(shownName);
    for (const file of files) state.module.FS.writeFile(`${folder}/${file.name}`, file.bytes);
    return folder;
  }

  function RemoveFolder(folder) {
    const fs = state.module.FS;
    for (const name of fs.readdir(folder)) {
      if (name !== '.' && name !== '..') fs.unlink(`${folder}/${name}`);
    }
    fs.rmdir(folder);
    state.shownNames.delete(folder);
  }

  // The words for an issue the page does not run: it needs both pictures
  // whole; the check's lines about them say what is wrong.
  // lines gives the check's lines in the page's language; gives a function
  // of the words in it.
  function NotShownWords(shownName, lines, running) {
    return () => [
      Fill(running ? Tr('Not opened: %s cannot be shown, as an issue needs both its picture ' +
                        'files, file001.dat and file002.dat, whole. The magazine goes on with ' +
                        'the issue it shows.') :
                     Tr('Not opened: %s cannot be shown, as an issue needs both its picture ' +
                        'files, file001.dat and file002.dat, whole.'), shownName),
      ...lines().filter((line) => /file00[12]\.dat/i.test(line))];
  }

  // Runs the program on fetched files as soon as the two pictures, which it
  // reads first, and issue.ini, which says how it starts, are in and the
  // pictures are sound; the articles follow while it starts, and the issue
  // is checked once all are in. Without the pictures nothing runs and the
  // page says why.
  async function RunFetchedIssue(issue, shownName) {
    const failure = await issue.failure;
    if (failure) {
      ShowProblems(await FailureWords(failure, shownName), true);
      return -1;
    }
    const folder = NewFolder(shownName);
    state.readingKey = ReadingKey(shownName);
    const ini = await issue.ini;
    if (ini) state.module.FS.writeFile(`${folder}/${ini.name}`, ini.bytes);
    const put = issue.files.map(async (file) => {
      const got = await file;
      if (got) state.module.FS.writeFile(`${folder}/${got.name}`, got.bytes);
      return got;
    });
    await Promise.all(put.slice(0, 2));
    if (Check(folder).soundPictures < 2) {
      await Promise.all(put);
      // The folder goes: its lines are kept in every language.
      ShowProblems(NotShownWords(shownName, InEveryLanguage(() => Check(folder).lines), false),
                   true);
      RemoveFolder(folder);
      return -1;
    }
    if (!issue.sample) {
      Promise.all(put).then((files) => DescribeIssue([...files, ini].filter((file) => file)));
    }
    // Going on from a reading needs every article that it may open.
    if (KeptReading(state.readingKey)) {
      await Promise.all(put);
      return Run(folder);
    }
    state.waitingKeys = [];
    const allIn = Promise.all(put).then(() => {
      const waiting = state.waitingKeys || [];
      state.waitingKeys = null;
      for (const [scanCode, pressed] of waiting) Key(scanCode, pressed);
    });
    return Run(folder, allIn);
  }

  // ---- the last reading, kept per issue so that the next visit goes on from it

  function ReadingKey(shownName) {
    return `velmira-reading:${shownName}`;
  }

  function KeptReading(key) {
    try {
      return localStorage.getItem(key) || '';
    } catch (error) {
      return '';  // no storage: every visit starts at the beginning
    }
  }

  // From the program at each of its waits; '' when the reading ended.
  function ReadingChanged(text) {
    if (!state.readingKey) return;
    try {
      if (text) localStorage.setItem(state.readingKey, text);
      else localStorage.removeItem(state.readingKey);
    } catch (error) {
      // No storage, or full: the next visit starts at the beginning.
    }
  }

  // ---- running

  // Calls the program's function with text in its memory. (ccall would wait
  // for a sleeping program to wake, and the issue is checked while it runs.)
  function WithText(text, call) {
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
  function Check(folder) {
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
    document.title = check.name || kPageTitle;
    $('issue-name').textContent = check.name || kPageTitle;
    return check.found;
  }

  // What the page says of the issue and how its files are saved: the
  // sample's words and archive; for an issue from another server its files
  // one by one (links: file names and addresses only ever as text); for
  // files the reader opened, nothing to save.
  function DescribeIssue(files) {
    const own = files === null;
    state.ownIssue = own;
    $('credits').hidden = !own;
    $('description-text').textContent = IssueDescription();
    $('save-issue').hidden = !own;
    const links = $('issue-file-links');
    links.replaceChildren();
    for (const file of files || []) {
      const link = document.createElement('a');
      link.href = file.url;
      link.download = file.name;
      link.textContent = file.name;
      links.append(link, ' ');
    }
    $('issue-files').hidden = !files || files.length === 0;
  }

  // Runs the program on folder unless it holds none of the issue's files.
  // With filesIn (files still arriving), the check waits for them.
  async function Run(folder, filesIn = null, fresh = false) {
    state.folder = folder;
    $('end').hidden = true;
    if (filesIn) filesIn.then(() => CheckIssue(folder));
    else if (CheckIssue(folder) === 0) return -1;
    state.locks = null;  // the machine starts with its own
    state.place = null;
    FocusCanvas();
    performance.mark('velmira-run');
    const reading = fresh || filesIn || !state.readingKey ? '' : KeptReading(state.readingKey);
    const run = state.module.ccall('VelmiraRun', 'number', ['string', 'number', 'string'],
                                   [folder, state.speed, reading], {async: true});
    state.running = run;
    const status = await run;
    state.running = null;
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
  function ShowEndText() {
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

  async function Restart(folder, fresh = false) {
    await StopRun();
    Run(folder, null, fresh);
  }

  // A folder chosen is named by its name; files chosen or dropped by the
  // folder they came from when the browser says it. They replace the issue
  // running only when they hold both its pictures, whole; else the magazine
  // goes on and the page says what was wrong.
  async function OpenFiles(chosenFiles) {
    const files = [...chosenFiles];  // the input's list empties when it is reset
    const first = files[0] && files[0].webkitRelativePath;
    const folderName = first ? first.split('/')[0] : '';
    let chosen;
    try {
      chosen = await ReadChosenFiles(files);
    } catch (error) {
      ShowProblems(() => [folderName ?
          Fill(Tr('Not opened: %s cannot be read (%s).'), folderName, error.message) :
          Fill(Tr('Not opened: the chosen files cannot be read (%s).'), error.message)],
                   NothingShown());
      return;
    }
    if (chosen.length === 0) {
      const names = files.map((file) => file.name);
      const listed = names.length > 4 ? ` (${names.slice(0, 4).join(', ')}, …)` :
                     names.length > 0 ? ` (${names.join(', ')})` : '';
      const articles = kIssueFiles.slice(2).join(' ');
      const running = state.running !== null;
      ShowProblems(() => [
        (folderName ?
             Fill(Tr('Not opened: %s%s holds none of an issue\'s files: file001.dat, ' +
                     'file002.dat and the articles %s.'), folderName, listed, articles) :
             Fill(Tr('Not opened: the chosen files%s hold none of an issue\'s files: ' +
                     'file001.dat, file002.dat and the articles %s.'), listed, articles)) +
        (running ? ` ${Tr('The magazine goes on with the issue it shows.')}` : '')],
                   NothingShown());
      return;
    }
    // The name the page's messages give the files.
    const shownName = folderName || Tr('the chosen files');
    const folder = PutIssue(chosen, shownName);
    const check = Check(folder);
    if (check.soundPictures < 2) {
      ShowProblems(NotShownWords(shownName, InEveryLanguage(() => Check(folder).lines),
                                 state.running !== null), NothingShown());
      RemoveFolder(folder);
      return;
    }
    DescribeIssue([]);
    // Kept under the same name in every language.
    state.readingKey = ReadingKey(folderName || 'the chosen files');
    Restart(folder);
  }

  // A dropped folder is read entry by entry.
  async function DroppedFiles(items) {
    const files = [];
    const readEntry = async (entry) => {
      if (entry.isFile) {
        files.push(await new Promise((resolve, reject) => entry.file(resolve, reject)));
      } else if (entry.isDirectory) {
        const reader = entry.createReader();
        const entries = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        for (const child of entries) await readEntry(child);
      }
    };
    for (const item of items) {
      const entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
      if (entry) await readEntry(entry);
    }
    return files;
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
    state.hintWords = () => (locked ?
        Tr('Esc goes to the magazine: hold Esc to leave fullscreen.') :
        Tr('Esc leaves fullscreen in this browser, as does the Fullscreen button.'));
    hint.textContent = state.hintWords();
    hint.hidden = false;
    Announce(hint.textContent);
    clearTimeout(state.hintTimer);
    state.hintTimer = setTimeout(() => { hint.hidden = true; }, 5000);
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
      const speed = Number(asked);
      if (asked.trim() !== '' && speed >= kSlowest && speed <= kFastest) {
        let option = [...select.options].find((item) => Number(item.value) === speed);
        if (!option) {
          option = new Option(`${speed}×`, String(speed));
          select.add(option);
        }
        select.value = option.value;
      } else {
        state.addressProblems.push(() => Fill(
            Tr('?speed=%s is not a speed: give a factor from %s to %s. The magazine runs at 1×.'),
            asked, kSlowest, kFastest));
        ShowProblems([]);
      }
    }
    state.speed = Number(select.value);
    select.addEventListener('change', () => {
      state.speed = Number(select.value);
      if (state.module) state.module._VelmiraSetSpeed(state.speed);
      Announce(Fill(Tr('Speed %s'), select.selectedOptions[0].textContent));
    });
  }

  function StartControls() {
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
      // The drop's lists are only there while the event is handled.
      const items = [...event.dataTransfer.items];
      const plain = [...event.dataTransfer.files];
      const entries = items.length > 0 ? await DroppedFiles(items) : [];
      OpenFiles(entries.length > 0 ? entries : plain);
    });
    $('again').addEventListener('click', () => Run(state.folder));
    $('language').addEventListener('click', () => SwitchLanguage($('language').dataset.language));
    $('menu').addEventListener('click', AfterClick);
    canvas.addEventListener('pointerdown', FocusCanvas);
    document.addEventListener('keydown', KeyDown);
    document.addEventListener('keyup', KeyUp);
    window.addEventListener('blur', ReleaseAll);
    document.addEventListener('visibilitychange', () => { if (document.hidden) ReleaseAll(); });
    new ResizeObserver(FitCanvas).observe(stage);
    WatchPixelRatio();
    StartTouchKeys();
    StartSwipes();
    StartPointing();
    StartGamepads();
  }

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

  function Held() {
    return new Promise((resolve) => {
      state.release = resolve;
      const reached = state.holdReached;
      state.holdReached = null;
      if (reached) reached();
    });
  }

  // The downloads start as soon as this script runs: the WebAssembly (compiled
  // as it arrives), the program's script and the issue's files.
  function StartDownloads() {
    const wasm = fetch('velmira.wasm');
    const script = new Promise((resolve, reject) => {
      const element = document.createElement('script');
      element.src = 'velmira.js';
      element.onload = resolve;
      element.onerror = () => reject(new Error(Tr('cannot load velmira.js')));
      document.head.appendChild(element);
    });
    const asked = new URLSearchParams(location.search).get('issue');
    const base = new URL(asked ? (asked.endsWith('/') ? asked : `${asked}/`) : 'issue/',
                         location.href);
    // The issue is named as the reader gave it, without the last '/'.
    const shownName = asked ? base.href.replace(/\/$/, '') : 'issue';
    return {wasm, script, issue: {...FetchIssue(base), sample: !asked}, shownName};
  }

  // ?autostart=0: the main menu's picture, made when the page was built,
  // stands still until a click on it or a key; nothing is fetched or run
  // before. Resolves then.
  async function Poster() {
    $('loading').hidden = true;
    const start = $('start');
    start.hidden = false;
    const image = new Image();
    image.src = 'poster.png';
    image.decode().then(() => context.drawImage(image, 0, 0), () => {
      // No poster: the button on black still starts the magazine.
    });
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
    canvas = $('screen');
    // Read back for screenshots and by scripts; a small canvas costs little on the CPU.
    context = canvas.getContext('2d', {alpha: false, willReadFrequently: true});
    stage = $('stage');
    StartControls();
    FitCanvas();
    // The program's texts too come from the catalogue: it is in before the program.
    await languages.ready;
    if (speech.catalogues.has(languages.first)) speech.language = languages.first;
    ShowPageTexts();
    if (!early) await Poster();
    const downloads = early || StartDownloads();
    FetchOtherCatalogues();
    if (!downloads.issue.sample) DescribeIssue([]);
    await downloads.script;
    const page = {putRows: PutRows, held: Held, articleOpened: ArticleOpened,
                  articleClosed: ArticleClosed, placeChanged: PlaceChanged,
                  readingChanged: ReadingChanged, translate: Translate};
    state.module = await StartVelmiraModule({
      page,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiateStreaming(downloads.wasm, imports)
            .catch(async () => WebAssembly.instantiate(
                await (await fetch('velmira.wasm')).arrayBuffer(), imports))
            .then((result) => receive(result.instance));
        return {};
      },
    });
    $('loading').hidden = true;
    if (state.holdEarly) state.module._VelmiraHoldAtNextWait();
    RunFetchedIssue(downloads.issue, downloads.shownName);
    Promise.all([...downloads.issue.files, downloads.issue.ini]).then(StartOffline);
  }

  const languages = StartLanguages();
  const downloads = kAutostart ? StartDownloads() : null;
  const start = () => Start(downloads, languages).catch((error) => {
    state.loadingWords = () => Fill(Tr('The magazine cannot start: %s'), error.message);
    $('loading').textContent = state.loadingWords();
  });
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
