// The page: the document and the module from the page itself, the command tail from the
// address, the visible run on the screen or in the reading view, the page it shows in the
// address's fragment, the controls, the wheel, downloads and the print copy.
//
// This script stands last in the page, so a page cut short anywhere before its end never
// runs it (an inline script cut short is not run, and a changed one is refused by the
// policy's hash). Until it has checked everything, the screen shows the page's own text,
// which says so, and the controls are off.
import {cp437Text} from './cp437.js';
import {fromBase64, readDocument} from './document_block.js';
import {missingFeatures, partsDamage} from './page_checks.js';
import {LINE_COUNT_OFFSET, PAGE_LINES} from './format_constants.js';
import {KEY, keyBytes, statusButton, statusWords, swipeBytes, viewerUses} from './keys.js';
import {COLOUR_SEGMENT, COLUMNS, Machine, Process, ROWS} from './machine.js';
import {printCopy} from './print_copy.js';
import {Reading} from './reading.js';
import {Screen} from './screen.js';

const $ = (id) => document.getElementById(id);
document.body.dataset.state = 'starting';
const source = $('document');
// The document's lines as the reading view and the print copy show them: 00h, which the
// builder writes as U+2400, as a blank.
const documentLines = () => source.textContent.replaceAll('\u2400', ' ').split('\n');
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

// The module's bytes from its raw DEFLATE stream. (A stream's failure reaches the read.)
const inflate = (bytes) =>
  new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'))).arrayBuffer();

// What is wrong with the block, as every loader checks it, or with the module, against its
// digest; or '' with block set and the module compiling. The page carries the module as
// raw DEFLATE, and the digest is of those bytes.
function pageDamage() {
  const read = readDocument(source);
  if (read.error) return read.error;
  let bytes = [];
  try {
    bytes = fromBase64(source.dataset.module);
  } catch {}  // not base64: no digest matches
  if (crc32(bytes) !== source.dataset.digest) return 'the viewer module does not match its digest';
  block = read.block;
  module = inflate(bytes).then(WebAssembly.compile);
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
let screen = null, visible = null, view = null;  // view: the reading view
// The reader's choice of the reading view, kept in the history's entry (a reload keeps it,
// and it is cheap to read, as storage is not); null: wherever the grid's text would be
// smaller than the browser's default size (1 rem).
let reading = history.state?.reading ?? null;
let following = false;  // whether the address follows the page: once the run is on the address's page
let numbered = false;  // the page prompt was open when last shown: the next page is a jump

// The status row as the screen shows it; the viewer's key help, when the viewer is on screen
// (and not, say, the printer question).
const statusRow = () => cp437Text(Array.from(visible.machine.text[COLOUR_SEGMENT].subarray((ROWS - 1) * COLUMNS), (c) => c & 0xFF));
const viewing = () => visible && !visible.ending && statusRow().startsWith('Keys:');

// Pages as a reader types their numbers: page n starts at line (n - 1) x 24. The page
// shown is the one that holds the line on the top row, as the viewer itself keeps it.
const pages = () => Math.ceil((block[LINE_COUNT_OFFSET] | block[LINE_COUNT_OFFSET + 1] << 8) / PAGE_LINES);
const shownPage = () => Math.floor(visible.exports.topLine() / PAGE_LINES) + 1;
// The page the address's fragment names (#p12), or null for none or one that is no page.
function addressPage() {
  const page = /^#p([1-9]\d*)$/.exec(location.hash)?.[1];
  return page <= pages() ? Number(page) : null;
}

// The fragment follows the page (none is put for page 1 at the start): paging replaces the
// history's entry, a jump (a page number entered) adds one, so that Back returns from the
// jump and otherwise leaves the document. The reading view follows the page too.
function follow(jump) {
  const page = shownPage();
  $('page').textContent = `Page ${page}/${pages()}`;
  if (location.hash !== '#p' + page && (location.hash || page > 1)) history[jump ? 'pushState' : 'replaceState'](history.state, '', '#p' + page);
  view.follow(page);
}

// Goes to a page by the keys a reader types: Esc to close the page prompt if it is open, a
// digit to open it, the number in three digits (which need no Enter). The viewer keeps
// its own rules; past page 999 PgDn goes on from there.
function goTo(page) {
  if (page === shownPage()) return;
  const prompt = visible.machine.cursorShape & 0x2000 ? [] : [KEY.esc[0]];
  const digits = [...String(Math.min(page, 999)).padStart(3, '0')].map((d) => d.charCodeAt(0));
  visible.type([...prompt, 0x30, ...digits, ...Array(Math.max(0, page - 999)).fill(KEY.pgDn).flat()]);
}

function show() {
  const machine = visible.machine;
  screen.show(machine);
  if (machine.cursorShape & 0x2000) pad.hidden = true;  // the page prompt has closed
  $('leave').hidden = !!visible.ending;
  keepFocus();
  if (following && viewing()) follow(numbered);
  numbered = !(machine.cursorShape & 0x2000);
  view.showStatus(screen.statusRuns(machine));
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

// The grid as large as the room beside the controls allows (under them, or to their left in
// a window wider than tall and short), or the reading view in its place: by the reader's
// choice, or where the grid's text would be smaller than 1 rem.
let rem;
function fit() {
  if (!screen) return;
  $('pc').hidden = false;
  const size = screen.fit(() => {
    rem = parseFloat(getComputedStyle(document.documentElement).fontSize);  // the browser's default size
    const controls = $('controls').getBoundingClientRect(), beside = getComputedStyle(document.body).flexDirection === 'row';
    return [innerWidth - 16 - (beside ? controls.width + 8 : 0), innerHeight - 16 - (beside ? 0 : controls.height + 8)];
  });
  const useReading = reading ?? size < rem;
  $('pc').hidden = useReading;
  $('reading').hidden = !useReading;
  $('view').textContent = useReading ? '80 x 25' : 'Reading';
  if (useReading) view.build();
  if (visible) screen.show(visible.machine);
  if (useReading && viewing()) view.follow(shownPage());
}

function download(name, bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The print copy, made when printing starts; the viewer's own /h and the Print control
// print it once the viewer has printed.
let paper = null;
const makePrintCopy = () => paper ??= printCopy(documentLines());
const print = (process) => process.machine.printed.length && (makePrintCopy(), window.print());

// The program on screen. Its screen takes the place of the page's own text only once its
// instance of the module stands, so a module that cannot start leaves nothing half shown.
// The first run goes to the page the address names; a run started again begins anew.
async function startVisible(first) {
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
  keepFocus();
  following = false;
  process.run(block);
  if (first && viewing()) goTo(addressPage() ?? 1);
  following = true;
  if (viewing()) follow();
}

// The controls run the program a second time beside the one on screen, on a machine of
// its own, as "MANUAL /f" or "MANUAL /h" typed at a DOS prompt; pressing Print is the
// answer to the printer question.
async function runBeside(tail, keys, ended = print) {
  const process = new Process(new Machine(tail), {waiting() {}, ended, file: download}, keys, 0x1B);
  await process.load(await module);
  process.run(block);
}

const damaged = (why) => refuse(`damaged document: ${why}; rebuild the file with pagepak`);
const cannotStart = (error) => damaged('the viewer module cannot start: ' + error.message);

// The bytes of a key, or 'pad': the number pad, and the page prompt, which a digit opens.
function press(action) {
  if (!visible) return;
  if (action !== 'pad') return visible.type(action);
  if (visible.machine.cursorShape & 0x2000) visible.type([0x30]);
  pad.hidden = false;
}

// A tap or a click on the status row's words; true when it was one.
function pressStatusWord(x, y) {
  if (!visible) return false;
  const cell = screen.cellAt(x, y);
  const action = cell?.row === ROWS - 1 && statusButton(statusRow(), cell.column);
  if (action) press(action);
  return !!action;
}

const addButton = (parent, textContent, onclick, id = '') =>
  Object.assign(parent.appendChild(document.createElement('button')), {textContent, onclick, id});

// The checks, the first run, then the controls, the pad, keys, clicks and taps. A browser
// without what the page uses is told so first: its file may well be sound.
async function startPage() {
  const missing = missingFeatures();
  if (missing.length)
    return refuse(`this browser lacks ${missing.join(' and ')}; a newer browser opens this page`, 'unsupported');
  const damage = partsDamage() || pageDamage();
  if (damage) return damaged(damage);
  view = new Reading($('reading'), documentLines, (page) => viewing() && goTo(page));
  document.body.prepend(Object.assign(document.createElement('h1'), {textContent: document.title}));
  for (const [label, action] of [['Home', KEY.home], ['End', KEY.end], ['Page', 'pad'], ['PgUp', KEY.pgUp], ['PgDn', KEY.pgDn]]) {
    addButton($('moves'), label, () => press(action), label.toLowerCase())
      .onmousedown = (event) => event.preventDefault();  // the keys stay with the viewer
  }
  try {
    await startVisible(true);
  } catch (error) {
    return cannotStart(error);
  }
  $('save').onclick = () => runBeside(' /f', []).catch(cannotStart);
  $('print').onclick = () => runBeside(' /h', [0x79]).catch(cannotStart);
  restart.onclick = () => startVisible().catch(cannotStart);
  $('save').disabled = $('print').disabled = false;
  $('leave').onclick = () => press(KEY.esc);
  $('view').onclick = () => {
    reading = $('reading').hidden;
    history.replaceState({reading}, '');
    fit();
  };
  $('view').hidden = $('moves').hidden = false;
  addEventListener('hashchange', () => viewing() && goTo(addressPage() ?? 1));
  // What the browser's own Print prints.
  addEventListener('beforeprint', makePrintCopy);
  matchMedia('print').addEventListener('change', (event) => event.matches && makePrintCopy());
  // The wheel over the screen moves three lines a notch (a trackpad's small steps add up),
  // as Down and Up do; the page itself never scrolls under it. Ctrl and the wheel zoom.
  let wheel = 0;
  addEventListener('wheel', (event) => {
    if (!visible || !$('reading').hidden || event.ctrlKey) return;
    event.preventDefault();
    const mode = event.deltaMode;  // read first: Firefox then gives a notch as 3 lines
    const lines = event.deltaY * [0.03, 1, PAGE_LINES][mode];
    wheel = (wheel * lines < 0 ? 0 : wheel) + lines;  // a turn the other way starts afresh
    const whole = Math.trunc(wheel);
    wheel -= whole;
    if (whole) visible.type(Array(Math.abs(whole)).fill(whole > 0 ? KEY.down : KEY.up).flat());
  }, {passive: false});

  for (const [label, bytes] of [...'1234567890'].map((d) => [d, [d.charCodeAt(0)]]).concat([['Enter', [0x0D]], ['Esc', [0x1B]]]))
    addButton(pad, label, () => visible?.type(bytes));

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

  // A status button pressed with a key, or clicked where no selection ends. A click leaves
  // the focus where it was, so that the next Enter is the viewer's.
  $('pc').addEventListener('mousedown', (event) => event.target.closest?.('#screen button') && event.preventDefault());
  $('pc').addEventListener('click', (event) => {
    const word = event.target.closest?.('#screen button')?.dataset.word;
    if (!visible || !word || (event.detail && !getSelection().isCollapsed)) return;
    const found = statusWords(statusRow()).find((w) => w.word === word);
    if (found) press(found.action);
  });
  let touch = null;
  // On the screen a swipe turns the page; a tap on a word of the status row presses it
  // (and, handled here, makes no click as well). The reading view scrolls as pages do.
  $('pc').addEventListener('touchstart', (event) => {
    const {clientX: x, clientY: y} = event.touches[0];
    touch = event.touches.length === 1 && {x, y};
  }, {passive: true});
  $('pc').addEventListener('touchend', (event) => {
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

// A page that cannot run starts nothing: the message, for a damaged one in the words the
// other targets' viewers use, takes the place of the whole page, the controls (which would
// run the program too) with it.
function refuse(message, state = 'damaged') {
  visible = screen = null;
  document.body.dataset.state = state;
  document.body.innerHTML = '<pre id=screen class=message role=alert></pre>';
  $('screen').textContent = message;
}

startPage();
