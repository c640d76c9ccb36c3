// Keys, swipes and taps as the bytes DOS would deliver: a character code, or 00h and the
// scan code of an extended key, as the PC BIOS gives them.
import {toCp437} from './cp437.js';

// Extended keys by the browser's key name: the scan code alone, with Shift, with Ctrl,
// with Alt.
const EXTENDED = {
  Home: [0x47, 0x47, 0x77, 0x97], ArrowUp: [0x48, 0x48, 0x8D, 0x98], PageUp: [0x49, 0x49, 0x84, 0x99],
  ArrowLeft: [0x4B, 0x4B, 0x73, 0x9B], ArrowRight: [0x4D, 0x4D, 0x74, 0x9D], End: [0x4F, 0x4F, 0x75, 0x9F],
  ArrowDown: [0x50, 0x50, 0x91, 0xA0], PageDown: [0x51, 0x51, 0x76, 0xA1],
  Insert: [0x52, 0x52, 0x92, 0xA2], Delete: [0x53, 0x53, 0x93, 0xA3],
  F11: [0x85, 0x87, 0x89, 0x8B], F12: [0x86, 0x88, 0x8A, 0x8C],
};
for (let n = 1; n <= 10; n++) EXTENDED['F' + n] = [0x3A + n, 0x53 + n, 0x5D + n, 0x67 + n];

// Alt with a letter or a digit gives 00h and the key's scan code (Alt+1 to Alt+0: 78h to 81h).
const LETTER_ROWS = [['QWERTYUIOP', 0x10], ['ASDFGHJKL', 0x1E], ['ZXCVBNM', 0x2C]];
const ALT_SCAN = {Minus: 0x82, Equal: 0x83};
for (const [letters, first] of LETTER_ROWS) [...letters].forEach((l, i) => (ALT_SCAN['Key' + l] = first + i));
for (let d = 1; d <= 10; d++) ALT_SCAN['Digit' + (d % 10)] = 0x77 + d;

// Ctrl with these gives the control character; the others are letters (Ctrl+A is 01h).
const CONTROL = {'[': 0x1B, '\\': 0x1C, ']': 0x1D, '6': 0x1E, '-': 0x1F, Enter: 0x0A, Backspace: 0x7F};
const PLAIN = {Enter: 0x0D, Escape: 0x1B, Backspace: 0x08, Tab: 0x09};

// The bytes of a keydown, or null for a key that gives none (Shift alone, a character the
// code page lacks).
export function keyBytes(event) {
  const {key, code, shiftKey: shift, ctrlKey: ctrl, altKey: alt} = event;
  const altGraph = event.getModifierState?.('AltGraph') || (ctrl && alt);
  if (EXTENDED[key]) return [0, EXTENDED[key][alt ? 3 : ctrl ? 2 : shift ? 1 : 0]];
  if (key === 'Tab' && shift) return [0, 0x0F];
  if (alt && !altGraph) return ALT_SCAN[code] ? [0, ALT_SCAN[code]] : null;
  if (ctrl && !altGraph) {
    if (CONTROL[key] !== undefined) return [CONTROL[key]];
    if (code === 'Digit2') return [0, 0x03];
    const letter = /^Key([A-Z])$/.exec(code)?.[1];
    return letter ? [letter.charCodeAt(0) - 0x40] : null;
  }
  if (PLAIN[key] !== undefined) return [PLAIN[key]];
  if ([...key].length !== 1) return null;
  const byte = toCp437(key);
  return byte === undefined ? null : [byte];
}

// The keys the viewer acts on: the browser gives up its own meaning of these (scrolling,
// a button press). Every other key reaches the viewer and the browser alike.
export function viewerUses(bytes) {
  if (bytes[0] === 0) return [0x47, 0x48, 0x49, 0x4F, 0x50, 0x51].includes(bytes[1]);
  return bytes[0] === 0x0D || bytes[0] === 0x1B || (bytes[0] >= 0x30 && bytes[0] <= 0x39);
}

const KEY = {pgDn: [0, 0x51], pgUp: [0, 0x49], up: [0, 0x48], down: [0, 0x50], home: [0, 0x47], end: [0, 0x4F]};

// The words of the status row that act as buttons, as the row shows them.
const STATUS_BUTTONS = [
  ['PgDn', KEY.pgDn], ['PgUp', KEY.pgUp], ['Home', KEY.home], ['End', KEY.end],
  ['\u2191', KEY.up], ['\u2193', KEY.down], ['(0-9)', 'pad'], ['Esc:Exit', [0x1B]],
];

// What a tap on this column of the status row's text means: the bytes of its word, 'pad'
// for the digits' word, or null.
export function statusButton(rowText, column) {
  for (const [word, action] of STATUS_BUTTONS) {
    for (let at = rowText.indexOf(word); at >= 0; at = rowText.indexOf(word, at + 1)) {
      if (column >= at && column < at + word.length) return action;
    }
  }
  return null;
}

// A swipe up turns to the next page, a swipe down to the one before.
export function swipeBytes(dx, dy) {
  const distance = Math.abs(dy);
  return distance >= 30 && distance > 2 * Math.abs(dx) ? (dy < 0 ? KEY.pgDn : KEY.pgUp) : null;
}
