// Keys, swipes and taps as the bytes DOS would deliver: a character code, or 00h and the
// scan code of an extended key, as the PC BIOS gives them (PC_KEYS, the PC keyboard's table).
import {toCp437} from './cp437.js';
import {PC_KEYS} from './key_table.js';

// Which of the PC's keys a keydown is: the named keys (PageDown, F1, Enter ...) by their
// meaning, so that the keypad gives them without NumLock; the others by their place, so that
// Alt+Q is Alt+Q whatever the layout types there. The keypad with NumLock types characters.
function pcKey({key, code}) {
  if (key === 'Clear') return 'Numpad5';  // the keypad's 5 without NumLock
  if (PC_KEYS[key]) return key;
  if (!code || code.startsWith('Numpad')) return null;
  return PC_KEYS[code] ? code : null;
}

// The bytes of a keydown, or null for a key that gives none (Shift alone, a character the
// code page lacks).
export function keyBytes(event) {
  const {key, shiftKey: shift, ctrlKey: ctrl, altKey: alt} = event;
  const altGraph = event.getModifierState?.('AltGraph') || (ctrl && alt);
  const typed = [...key].length === 1 ? toCp437(key) : undefined;  // the layout's character
  const name = pcKey(event), named = key === 'Clear' || PC_KEYS[key] !== undefined;
  // AltGr types a character; so does a key the PC does not have.
  if (typed !== undefined && (altGraph || !name)) return [typed];
  if (!name || (ctrl && alt && name === 'Delete')) return null;  // Ctrl+Alt+Del restarts a PC
  // The BIOS looks at Alt first, then Ctrl, then Shift.
  const bytes = PC_KEYS[name][alt ? 3 : ctrl ? 2 : shift ? 1 : 0];
  if (bytes?.length !== 1 || ctrl) return bytes;
  // A character: the one the layout types (none for a dead key), or, for the named keys
  // (Enter, Tab, Backspace, Esc), which type none, the key's own.
  return typed !== undefined ? [typed] : named ? bytes : null;
}

// The keys the viewer acts on: the browser gives up its own meaning of these (scrolling,
// a button press). Every other key reaches the viewer and the browser alike.
export const KEY = {pgDn: PC_KEYS.PageDown[0], pgUp: PC_KEYS.PageUp[0], up: PC_KEYS.ArrowUp[0], down: PC_KEYS.ArrowDown[0],
  home: PC_KEYS.Home[0], end: PC_KEYS.End[0], enter: PC_KEYS.Enter[0], esc: PC_KEYS.Escape[0]};

export function viewerUses(bytes) {
  if (bytes[0] === 0) return [KEY.pgDn, KEY.pgUp, KEY.up, KEY.down, KEY.home, KEY.end].some((k) => k[1] === bytes[1]);
  return bytes[0] === KEY.enter[0] || bytes[0] === KEY.esc[0] || (bytes[0] >= 0x30 && bytes[0] <= 0x39);
}

// The words of the status row that act as buttons, as the row shows them, and the names
// screen readers give them (the word first, as speech input calls it).
const STATUS_BUTTONS = [
  ['PgDn', KEY.pgDn, 'PgDn, next page'], ['PgUp', KEY.pgUp, 'PgUp, previous page'],
  ['Home', KEY.home, 'Home, first page'], ['End', KEY.end, 'End, last page'],
  ['\u2191', KEY.up, 'Up arrow, one line back'], ['\u2193', KEY.down, 'Down arrow, one line on'],
  ['(0-9)', 'pad', '(0-9), go to a page by its number'], ['Esc:Exit', KEY.esc, 'Esc:Exit, leave the document'],
];

// The buttons in the status row's text, in the order they stand: where each starts, its
// word, what pressing it does (the bytes of its key, or 'pad' for the digits' word) and its
// name.
export function statusWords(rowText) {
  const words = [];
  for (const [word, action, name] of STATUS_BUTTONS) {
    for (let at = rowText.indexOf(word); at >= 0; at = rowText.indexOf(word, at + word.length)) {
      words.push({at, word, action, name});
    }
  }
  return words.sort((a, b) => a.at - b.at);
}

// What a tap on this column of the status row's text means: the action of its word, or null.
export function statusButton(rowText, column) {
  return statusWords(rowText).find(({at, word}) => column >= at && column < at + word.length)?.action ?? null;
}

// A swipe up turns to the next page, a swipe down to the one before.
export function swipeBytes(dx, dy) {
  const distance = Math.abs(dy);
  return distance >= 30 && distance > 2 * Math.abs(dx) ? (dy < 0 ? KEY.pgDn : KEY.pgUp) : null;
}
