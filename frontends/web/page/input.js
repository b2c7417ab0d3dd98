// The keys, the pointer, touch and gamepads, turned into the program's
// keys and its pointer's asks.

import {kHeight, kWidth, $, canvas, state} from './page_state.js';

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

const keyState = {
  pressed: new Set(),
  locks: null,  // the lock keys as last told to the machine
};

export function Key(scanCode, pressed) {
  if (!state.running) return;
  // Until every file of the issue is in, keys wait, so no article can be
  // opened before its file has arrived.
  if (state.waitingKeys) {
    state.waitingKeys.push([scanCode, pressed]);
    return;
  }
  if (pressed) keyState.pressed.add(scanCode); else keyState.pressed.delete(scanCode);
  state.module._VelmiraKey(scanCode, pressed ? 1 : 0);
}

export function ReleaseAll() {
  for (const scanCode of [...keyState.pressed]) Key(scanCode, false);
}

// The canvas, and the text panel that mirrors it (the menu's list, the
// article's page), give their keys to the program.
export function KeysGoToProgram(event) {
  const target = event.target;
  return target === canvas || target === $('menu') || target === $('article') ||
         target === document.body || target === document.documentElement;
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
  if (locks === keyState.locks) return;
  keyState.locks = locks;
  state.module._VelmiraLockKeys(event.getModifierState('CapsLock') ? 1 : 0,
                                event.getModifierState('NumLock') ? 1 : 0);
}

function KeyUp(event) {
  const scanCode = kScanCodes[event.code];
  if (scanCode === undefined || !keyState.pressed.has(scanCode)) return;
  event.preventDefault();
  Key(scanCode, false);
}

export function FocusCanvas() {
  canvas.focus({preventScroll: true});
}

function StartTouchKeys() {
  for (const button of document.querySelectorAll('#touch-keys button')) {
    const scanCode = Number(button.dataset.scan);
    const up = (event) => {
      if (button.hasPointerCapture(event.pointerId)) button.releasePointerCapture(event.pointerId);
      if (keyState.pressed.has(scanCode)) Key(scanCode, false);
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

// Pointing: the program reports its menus to the front end, which turns a
// click or tap on an entry into the keys that lead there.

// Asks of the pointer count only while the program runs with its issue in.
export function Ask(call) {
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

// The machine starts with its own lock keys.
export function ForgetLockKeys() {
  keyState.locks = null;
}

// The keyboard, the on-screen keys, swipes, the pointer and gamepads go to
// the program from now on.
export function StartInput() {
  canvas.addEventListener('pointerdown', FocusCanvas);
  document.addEventListener('keydown', KeyDown);
  document.addEventListener('keyup', KeyUp);
  window.addEventListener('blur', ReleaseAll);
  document.addEventListener('visibilitychange', () => { if (document.hidden) ReleaseAll(); });
  StartTouchKeys();
  StartSwipes();
  StartPointing();
  StartGamepads();
}
