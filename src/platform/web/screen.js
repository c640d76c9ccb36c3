// The machine's screen in the page: text memory at B800h as the text of one element, 25
// rows of 80 characters, each run of one attribute a span in the PC's colours, the status
// row's words buttons; the hardware cursor over it; the border colour around it; each new
// page's lines once more for screen readers, to announce; and the status row's runs for the
// reading view.
import {cp437Text} from './cp437.js';
import {statusWords} from './keys.js';
import {COLOUR_SEGMENT, COLUMNS, ROWS} from './machine.js';

// The 16 colours of the PC's text attributes (bit 7 of the attribute is a bright
// background: the viewer switches blinking off).
const PALETTE = ['#000', '#00a', '#0a0', '#0aa', '#a00', '#a0a', '#a50', '#aaa',
  '#555', '#55f', '#5f5', '#5ff', '#f55', '#f5f', '#ff5', '#fff'];

// Cells as runs of one attribute, each a span in the PC's colours.
function runs(cells) {
  const spans = [];
  for (let start = 0, end; start < cells.length; start = end) {
    const attribute = cells[start] >> 8;
    for (end = start + 1; end < cells.length && cells[end] >> 8 === attribute;) end++;
    const run = document.createElement('span');
    run.textContent = cp437Text(Array.from(cells.subarray(start, end), (cell) => cell & 0xFF));
    run.style.color = PALETTE[attribute & 15];
    run.style.backgroundColor = PALETTE[attribute >> 4];
    spans.push(run);
  }
  return spans;
}

export class Screen {
  constructor(grid, cursor, spoken) {
    this.grid = grid;
    this.cursor = cursor;
    this.spoken = spoken;
    this.rows = [];
    this.shown = [];  // each row's cells as last drawn, to draw only rows that changed
    this.page = null;  // the page's lines as last announced; none yet
    grid.textContent = grid.className = '';  // the page's own text, shown until the program started
    for (let row = 0; row < ROWS; row++) {
      this.rows.push(grid.appendChild(document.createElement('span')));
      if (row < ROWS - 1) grid.append('\n');
    }
  }

  show(machine) {
    const memory = machine.text[COLOUR_SEGMENT];
    for (let row = 0; row < ROWS; row++) {
      const cells = memory.subarray(row * COLUMNS, (row + 1) * COLUMNS);
      if (this.shown[row] && this.shown[row].every((cell, column) => cell === cells[column])) continue;
      this.shown[row] = cells.slice();
      this.drawRow(this.rows[row], cells, row === ROWS - 1);
    }
    document.body.style.backgroundColor = PALETTE[machine.border & 15];
    this.showCursor(machine, memory);
    // Screen readers hear a page once, when its lines have changed: not the status row,
    // whose prompt changes with every digit typed, and not the first page, which they read
    // where it stands as the page opens.
    const page = this.rows.slice(0, ROWS - 1).map((row) => row.textContent.trimEnd()).join('\n').trimEnd();
    if (page !== this.page && this.page !== null) this.spoken.textContent = page;
    this.page = page;
  }

  // A row as runs of one attribute, the status row's words each a button of its own. The
  // elements already there are kept where they still fit, so that a button that has the
  // focus keeps it while the row is drawn anew.
  drawRow(element, cells, statusRow) {
    const text = cp437Text(Array.from(cells, (cell) => cell & 0xFF));
    const sameAttribute = (from, to) => cells.subarray(from, to).every((cell) => cell >> 8 === cells[from] >> 8);
    const words = statusRow ? statusWords(text).filter(({at, word}) => sameAttribute(at, at + word.length)) : [];
    const pieces = [];
    for (let start = 0, end; start < COLUMNS; start = end) {
      const word = words.find(({at}) => at === start) ?? null;
      if (word) {
        end = start + word.word.length;
      } else {
        const next = words.find(({at}) => at > start)?.at ?? COLUMNS;
        for (end = start + 1; end < next && cells[end] >> 8 === cells[start] >> 8;) end++;
      }
      pieces.push({text: text.slice(start, end), attribute: cells[start] >> 8, word});
    }
    pieces.forEach((piece, index) => {
      let run = element.children[index];
      const tag = piece.word ? 'BUTTON' : 'SPAN';
      if (!run || run.tagName !== tag || run.dataset.word !== piece.word?.word) {
        const made = document.createElement(tag);
        if (piece.word) {
          made.type = 'button';
          made.dataset.word = piece.word.word;
          made.setAttribute('aria-label', piece.word.name);
        }
        run ? run.replaceWith(made) : element.append(made);
        run = made;
      }
      if (run.textContent !== piece.text) run.textContent = piece.text;
      run.style.color = PALETTE[piece.attribute & 15];
      run.style.backgroundColor = PALETTE[piece.attribute >> 4];
    });
    while (element.children.length > pieces.length) element.lastElementChild.remove();
  }

  // The status row's button for a word, if the row shows it.
  statusButton(word) {
    return [...this.rows[ROWS - 1].children].find((run) => run.dataset.word === word) ?? null;
  }

  // The cursor's scan lines out of the cell's 8 (14 in mode 7); start line bit 5 hides it.
  showCursor(machine, memory) {
    const start = machine.cursorShape >> 8, end = machine.cursorShape & 0x1F;
    const inside = machine.cursorRow < ROWS && machine.cursorColumn < COLUMNS;
    this.cursor.hidden = (start & 0x20) !== 0 || start > end || !inside;
    if (this.cursor.hidden) return;
    const lines = 8, cell = this.cellSize();
    const first = Math.min(start & 0x1F, lines - 1), last = Math.min(end, lines - 1);
    Object.assign(this.cursor.style, {
      left: machine.cursorColumn * cell.width + 'px',
      top: (machine.cursorRow + first / lines) * cell.height + 'px',
      width: cell.width + 'px',
      height: ((last - first + 1) / lines) * cell.height + 'px',
      backgroundColor: PALETTE[memory[machine.cursorRow * COLUMNS + machine.cursorColumn] >> 8 & 15],
    });
    this.cursor.dataset.row = machine.cursorRow;
    this.cursor.dataset.column = machine.cursorColumn;
  }

  // The status row up to its last character that is not a blank, as runs in its colours.
  statusRuns(machine) {
    const memory = machine.text[COLOUR_SEGMENT];
    let end = ROWS * COLUMNS;
    while (end > (ROWS - 1) * COLUMNS && !(memory[end - 1] & 0xDF)) end--;  // 00h and 20h are blank
    return runs(memory.subarray((ROWS - 1) * COLUMNS, end));
  }

  cellSize() {
    const box = this.grid.getBoundingClientRect();
    return {width: box.width / COLUMNS, height: box.height / ROWS, box};
  }

  // The row and column under a point of the page, or null outside the grid.
  cellAt(x, y) {
    const {width, height, box} = this.cellSize();
    const column = Math.floor((x - box.left) / width), row = Math.floor((y - box.top) / height);
    return row >= 0 && row < ROWS && column >= 0 && column < COLUMNS ? {row, column} : null;
  }

  // The largest font size at which the 80 x 25 grid fits the room left for it: room() gives
  // its width and height, read in the one layout that measures the grid at 100 px.
  fit(room) {
    this.grid.style.fontSize = '100px';
    const [width, height] = room();
    const box = this.grid.getBoundingClientRect();
    const size = Math.floor(100 * Math.min(width / box.width, height / box.height) * 100) / 100;
    this.grid.style.fontSize = size + 'px';
    return size;
  }
}
