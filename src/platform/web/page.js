// The page: the document and the module from the page itself, the command tail from the
// address, the visible run on the screen, the controls, downloads and the print view.
//
// This script stands last in the page, so a page cut short anywhere before its end never
// runs it (an inline script cut short is not run, and a changed one is refused by the
// policy's hash). Until it has checked everything, the screen shows the page's own text,
// which says so, and the controls are off.
import {cp437Text} from './cp437.js';
import {fromBase64, readDocument} from './document_block.js';
import {keyBytes, statusButton, statusWords, swipeBytes, viewerUses} from './keys.js';
import {COLOUR_SEGMENT, COLUMNS, CR, LF, Machine, Process, ROWS, concatenate} from './machine.js';
import {Screen} from './screen.js';

const $ = (id) => document.getElementById(id);
document.body.dataset.state = 'starting';
const source = $('document');
let block, module;  // set once checked: the block's bytes, the module compiling

// CRC-32 (zlib's): the builder gives the module's in data-digest.
function crc32(bytes) {
  let crc = -1;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; bit++) crc = crc >>> 1 ^ (0xEDB88320 & -(crc & 1));
  }
  return (~crc >>> 0).toString(16).padStart(8, '0');
}

// What is wrong with the block, as every loader checks it, or with the module, against its
// digest; or '' with block set and the module compiling.
function pageDamage() {
  const read = readDocument(source);
  if (read.error) return read.error;
  let bytes = [];
  try {
    bytes = fromBase64(source.dataset.module);
  } catch {}  // not base64: no digest matches
  if (crc32(bytes) !== source.dataset.digest) return 'the viewer module does not match its digest';
  block = read.block;
  module = WebAssembly.compile(bytes);
  return '';
}

// MANUAL.html?/f is the program started as "MANUAL /f"; no query, no switch.
function addressTail() {
  const query = location.search.slice(1);
  try {
    return query && ' ' + decodeURIComponent(query);
  } catch {
    return ' ' + query;
  }
}

const pad = $('pad'), restart = $('restart');
let screen = null, visible = null;

function show() {
  const machine = visible.machine;
  screen.show(machine);
  if (machine.cursorShape & 0x2000) pad.hidden = true;  // the page prompt has closed
  keepFocus();
  document.body.dataset.state = visible.ending ? 'ended' : 'waiting';
  document.body.dataset.keysRead = visible.keysRead;
}

// The focus, when what held it has gone (a pad that closed, a run that ended, controls
// turned off), goes to what stands for it now: the status row's same word, Start again,
// or the screen itself; never to nowhere.
let focused = null;
addEventListener('focusin', (event) => void (focused = event.target));
function keepFocus() {
  if (!focused || (focused.isConnected && !focused.closest('[hidden]') && !focused.disabled)) return;
  const word = focused.dataset.word;
  (word && screen?.statusButton(word) || (restart.hidden ? $('pc') : restart)).focus();
}

function fit() {
  if (!screen) return;
  const room = $('controls').getBoundingClientRect().height + 16;
  screen.fit(innerWidth - 16, innerHeight - room);
  if (visible) screen.show(visible.machine);
}

function download(name, bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// What went to the printer, one line of the view per CR LF, in the browser's pagination.
function print(process) {
  const bytes = concatenate(process.machine.printed);
  if (!bytes.length) return;
  const lines = [];
  for (let start = 0, at = 0; at + 1 < bytes.length; at++) {
    if (bytes[at] !== CR || bytes[at + 1] !== LF) continue;
    lines.push(cp437Text(bytes.subarray(start, at)));
    start = ++at + 1;
  }
  $('print-view').textContent = lines.join('\n');
  document.body.classList.add('printing');
  window.print();
}
addEventListener('afterprint', () => document.body.classList.remove('printing'));

// The program on screen. Its screen takes the place of the page's own text only once its
// instance of the module stands, so a module that cannot start leaves nothing half shown.
async function startVisible() {
  restart.hidden = true;
  pad.hidden = true;
  const process = new Process(new Machine(addressTail()), {
    waiting: show,
    ended(process) {
      restart.hidden = false;
      show();
      print(process);
    },
    file: download,
  });
  await process.load(await module);
  visible = process;
  screen ??= new Screen($('screen'), $('cursor'), $('spoken'));
  screen.show(process.machine);
  keepFocus();
  process.run(block);
}

// The controls run the program a second time beside the one on screen, on a machine of
// its own, as "MANUAL /f" or "MANUAL /h" typed at a DOS prompt; pressing Print is the
// answer to the printer question.
async function runBeside(tail, keys) {
  const process = new Process(new Machine(tail), {waiting() {}, ended: print, file: download}, keys, 0x1B);
  await process.load(await module);
  process.run(block);
}

const cannotStart = (error) => refuse('the viewer module cannot start: ' + error.message);

// A status row's word pressed: its key typed, or the number pad opened.
function pressStatus(action) {
  if (action !== 'pad') return visible.type(action);
  if (visible.machine.cursorShape & 0x2000) visible.type([0x30]);  // a digit opens the prompt
  pad.hidden = false;
}

function statusRowText() {
  const memory = visible.machine.text[COLOUR_SEGMENT].subarray((ROWS - 1) * COLUMNS);
  return cp437Text(Array.from(memory, (c) => c & 0xFF));
}

// A tap on the status row's words; true when it was one.
function pressStatusWord(x, y) {
  if (!visible) return false;
  const cell = screen.cellAt(x, y);
  if (!cell || cell.row !== ROWS - 1) return false;
  const action = statusButton(statusRowText(), cell.column);
  if (action) pressStatus(action);
  return action !== null;
}

// The checks, the first run, then the controls, the pad, keys, clicks and taps.
async function startPage() {
  const damage = pageDamage();
  if (damage) return refuse(damage);
  try {
    await startVisible();
  } catch (error) {
    return cannotStart(error);
  }
  $('save').onclick = () => runBeside(' /f', []).catch(cannotStart);
  $('print').onclick = () => runBeside(' /h', [0x79]).catch(cannotStart);
  restart.onclick = () => startVisible().catch(cannotStart);
  $('save').disabled = $('print').disabled = false;

  for (const [label, bytes] of [...'1234567890'].map((d) => [d, [d.charCodeAt(0)]]).concat([['Enter', [0x0D]], ['Esc', [0x1B]]])) {
    const button = pad.appendChild(document.createElement('button'));
    button.textContent = label;
    button.onclick = () => visible?.type(bytes);
  }

  addEventListener('keydown', (event) => {
    if (!visible || event.isComposing) return;
    // A focused button takes Enter and Space, but for the status row's while the page
    // prompt is open: there Enter ends the number.
    const promptOpen = !(visible.machine.cursorShape & 0x2000);
    const button = event.target.closest?.('button');
    if (button && (event.key === 'Enter' || event.key === ' ') && !(promptOpen && button.closest('#screen'))) return;
    const bytes = keyBytes(event);
    if (!bytes) return;
    if (viewerUses(bytes)) event.preventDefault();
    visible.type(bytes);
  });

  const pc = $('pc');
  // A status button pressed with a key, or clicked where no selection ends. A click leaves
  // the focus where it was, so that the next Enter is the viewer's.
  pc.addEventListener('mousedown', (event) => event.target.closest?.('#screen button') && event.preventDefault());
  pc.addEventListener('click', (event) => {
    const word = event.target.closest?.('#screen button')?.dataset.word;
    if (!visible || !word || (event.detail && !getSelection().isCollapsed)) return;
    const found = statusWords(statusRowText()).find((w) => w.word === word);
    if (found) pressStatus(found.action);
  });
  let touch = null;
  pc.addEventListener('touchstart', (event) => {
    touch = event.touches.length === 1 ? {x: event.touches[0].clientX, y: event.touches[0].clientY} : null;
  }, {passive: true});
  // A swipe turns the page; a tap on a word of the status row presses it (and, handled
  // here, makes no click as well).
  pc.addEventListener('touchend', (event) => {
    const end = event.changedTouches[0], start = touch;
    touch = null;
    if (!start) return;
    const dx = end.clientX - start.x, dy = end.clientY - start.y;
    const bytes = swipeBytes(dx, dy);
    if (bytes) visible?.type(bytes);
    if (bytes || (Math.hypot(dx, dy) < 10 && pressStatusWord(end.clientX, end.clientY))) event.preventDefault();
  });

  addEventListener('resize', fit);
  fit();
}

// A damaged page starts nothing: the screen says what is wrong, in the words the other
// targets' viewers use, and the controls, which would run the program too, are off.
function refuse(why) {
  visible = null;
  $('screen').className = 'message';
  $('screen').textContent = $('spoken').textContent = `damaged document: ${why}; rebuild the file with pagepak`;
  $('save').disabled = $('print').disabled = restart.hidden = pad.hidden = $('cursor').hidden = true;
  keepFocus();
  document.body.dataset.state = 'damaged';
}

startPage();
