// The page: the document and the module from the page itself, the command tail from the
// address, the visible run on the screen, the controls, downloads and the print view.

const $ = (id) => document.getElementById(id);
const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
const source = $('document');
const {block, error: damage} = readDocument(source);
const module = block && WebAssembly.compile(fromBase64(source.dataset.module));

// MANUAL.html?/f is the program started as "MANUAL /f"; no query, no switch.
function addressTail() {
  const query = location.search.slice(1);
  try {
    return query && ' ' + decodeURIComponent(query);
  } catch {
    return ' ' + query;
  }
}

const screen = new Screen($('screen'), $('cursor'), $('spoken'));
const pad = $('pad'), restart = $('restart');
let visible = null;

function show() {
  const machine = visible.machine;
  screen.show(machine);
  if (machine.cursorShape & 0x2000) pad.hidden = true;  // the page prompt has closed
  document.body.dataset.state = visible.ending ? 'ended' : 'waiting';
  document.body.dataset.keysRead = visible.keysRead;
}

function fit() {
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

async function startVisible() {
  restart.hidden = true;
  pad.hidden = true;
  visible = new Process(new Machine(addressTail()), {
    waiting: show,
    ended(process) {
      show();
      restart.hidden = false;
      print(process);
    },
    file: download,
  });
  screen.show(visible.machine);
  await visible.start(await module, block);
}

// The controls run the program a second time beside the one on screen, on a machine of
// its own, as "MANUAL /f" or "MANUAL /h" typed at a DOS prompt; pressing Print is the
// answer to the printer question.
async function runBeside(tail, keys) {
  const process = new Process(new Machine(tail), {waiting() {}, ended: print, file: download}, keys, 0x1B);
  await process.start(await module, block);
}

// A tap or a click on the status row's words; true when it was one.
function pressStatusWord(x, y) {
  const cell = screen.cellAt(x, y);
  if (!cell || cell.row !== ROWS - 1) return false;
  const memory = visible.machine.text[COLOUR_SEGMENT].subarray((ROWS - 1) * COLUMNS);
  const action = statusButton(cp437Text(Array.from(memory, (c) => c & 0xFF)), cell.column);
  if (!action) return false;
  if (action !== 'pad') return visible.type(action), true;
  if (visible.machine.cursorShape & 0x2000) visible.type([0x30]);  // a digit opens the prompt
  pad.hidden = false;
  return true;
}

// The controls, the pad, keys, clicks and taps, and the first run.
function startPage() {
  $('save').onclick = () => runBeside(' /f', []);
  $('print').onclick = () => runBeside(' /h', [0x79]);
  restart.onclick = startVisible;

  for (const [label, bytes] of [...'1234567890'].map((d) => [d, [d.charCodeAt(0)]]).concat([['Enter', [0x0D]], ['Esc', [0x1B]]])) {
    const button = pad.appendChild(document.createElement('button'));
    button.textContent = label;
    button.onclick = () => visible.type(bytes);
  }

  addEventListener('keydown', (event) => {
    if (!visible || event.isComposing) return;
    if (event.target.closest?.('button') && (event.key === 'Enter' || event.key === ' ')) return;
    const bytes = keyBytes(event);
    if (!bytes) return;
    if (viewerUses(bytes)) event.preventDefault();
    visible.type(bytes);
  });

  const pc = $('pc');
  pc.addEventListener('click', (event) => {
    if (getSelection().isCollapsed) pressStatusWord(event.clientX, event.clientY);  // not the end of a selection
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
    if (bytes) visible.type(bytes);
    if (bytes || (Math.hypot(dx, dy) < 10 && pressStatusWord(end.clientX, end.clientY))) event.preventDefault();
  });

  addEventListener('resize', fit);
  startVisible();  // shows the machine's first screen at once, so that fit can measure it
  fit();
}

// A damaged block starts nothing: the screen says what is wrong, and the controls, which
// would run the program too, are off.
function refuse() {
  $('screen').textContent = $('spoken').textContent = 'damaged document: ' + damage;
  $('save').disabled = $('print').disabled = true;
  document.body.dataset.state = 'damaged';
}

if (damage) refuse();
else startPage();
