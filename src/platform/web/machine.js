// The PC behind the module's imports: text memory, the cursor and border, the DOS console,
// handles and command tail, and the key queue; and the process that runs the core on it.
//
// The browser stands in for a VGA in colour text mode 3. A process is one run of the
// program: a fresh instance of the module (so the core's fixed storage holds its load-time
// values) on a fresh machine, as DOS would load it anew.
import {toCp437} from './cp437.js';
import {HEADER_SIZE} from './format_constants.js';

export const COLOUR_SEGMENT = 0xB800, COLUMNS = 80, ROWS = 25, CR = 0x0D, LF = 0x0A;
const MONO_SEGMENT = 0xB000, TEXT_CELLS = 8192;
const STDOUT = 1, PRINTER = 4, FIRST_FILE = 5;
const BS = 0x08, BEL = 0x07, CTRL_C = 0x03;
const ENDED = {};  // thrown by the imports that end the process, to leave the module

export class Machine {
  // tail: the characters after the program name, as COMMAND.COM puts them behind the
  // count byte at 80h (a blank first when there are any).
  constructor(tail) {
    this.text = {[COLOUR_SEGMENT]: new Uint16Array(TEXT_CELLS), [MONO_SEGMENT]: new Uint16Array(TEXT_CELLS)};
    for (const memory of Object.values(this.text)) memory.fill(0x0720);  // power-on: blanks in 07h
    this.cursorShape = 0x0607;
    this.cursorRow = 0;
    this.cursorColumn = 0;
    this.border = 0;
    this.modeControl = -1;
    this.statusReads = 0;
    this.psp = new Uint8Array(256);
    const bytes = [...tail.slice(0, 126)].map((c) => toCp437(c) ?? 0x3F);
    this.psp[0x80] = bytes.length;
    this.psp.set(bytes, 0x81);
    this.psp[0x81 + bytes.length] = CR;
    this.files = [];  // handle 5 is files[0]: {name, chunks, open}
    this.printed = [];
  }

  // The BIOS teletype as DOS console output uses it: characters keep the attribute of the
  // cell they land on; CR, LF, BS and BEL act; the screen scrolls up from the bottom row.
  consoleWrite(byte) {
    const screen = this.text[COLOUR_SEGMENT];
    const lineFeed = () => {
      if (this.cursorRow + 1 < ROWS) return void ++this.cursorRow;
      const blank = (screen[this.cursorRow * COLUMNS + this.cursorColumn] & 0xFF00) | 0x20;
      screen.copyWithin(0, COLUMNS, ROWS * COLUMNS);
      screen.fill(blank, (ROWS - 1) * COLUMNS, ROWS * COLUMNS);
    };
    if (byte === CR) this.cursorColumn = 0;
    else if (byte === LF) lineFeed();
    else if (byte === BS) this.cursorColumn = Math.max(0, this.cursorColumn - 1);
    else if (byte !== BEL) {
      const at = this.cursorRow * COLUMNS + this.cursorColumn;
      screen[at] = (screen[at] & 0xFF00) | byte;
      if (++this.cursorColumn === COLUMNS) {
        this.cursorColumn = 0;
        lineFeed();
      }
    }
  }

  // DOS function 40h. Returns true (the carry flag) for a handle that is not open.
  writeHandle(handle, bytes) {
    if (handle === STDOUT) bytes.forEach((byte) => this.consoleWrite(byte));
    else if (handle === PRINTER) this.printed.push(bytes.slice());
    else if (this.files[handle - FIRST_FILE]?.open) this.files[handle - FIRST_FILE].chunks.push(bytes.slice());
    else return true;
    return false;
  }
}

// One run of the program on a machine. The core blocks in its key reads; Asyncify lets the
// module unwind out of such a read when no key is queued and rewind into it when one comes.
// The owner's hooks: waiting() when the program waits for a key, ended() when it has ended,
// file(name, bytes) for each file it closed (DOS closes what is still open at the end).
export class Process {
  constructor(machine, hooks, keys = [], endOfInput = null) {
    this.machine = machine;
    this.hooks = hooks;
    this.keys = keys;              // bytes typed and not yet read
    this.endOfInput = endOfInput;  // the byte a read gives when none is queued; null: wait
    this.waiting = false;
    this.keysRead = 0;
    this.ending = null;            // 'exit' (function 4Ch) or 'break' (Ctrl-C read by 08h)
  }

  // A fresh instance of the module, for this process alone; throws what instantiating it
  // throws (a LinkError when the module asks for what the machine does not give).
  async load(module) {
    this.exports = (await WebAssembly.instantiate(module, {pc: this.imports()})).exports;
  }

  // Runs the program on the document block until it waits for a key or ends.
  run(documentBytes) {
    // Behind the module's data and stack: the unwind state (its two bounds, then room for
    // the saved frames), then the document block, header first.
    const memory = this.exports.memory;
    this.unwindData = (this.exports.__heap_base.value + 15) & ~15;
    const headerAt = this.unwindData + 1024;
    const need = headerAt + documentBytes.length - memory.buffer.byteLength;
    if (need > 0) memory.grow(Math.ceil(need / 65536));
    new Uint8Array(memory.buffer).set(documentBytes, headerAt);
    this.headerAt = headerAt;
    this.enter();
  }

  type(bytes) {
    if (this.ending) return;
    this.keys.push(...bytes);
    if (!this.waiting) return;
    this.waiting = false;
    this.exports.asyncify_start_rewind(this.unwindData);
    this.enter();
  }

  enter() {
    try {
      this.exports.runProgram();
    } catch (error) {
      if (error !== ENDED) throw error;
      this.machine.files.forEach((file) => file.open && this.close(file));
      this.hooks.ended(this);
      return;
    }
    if (this.exports.asyncify_get_state() !== 1) throw new Error('the program returned without ending');
    this.exports.asyncify_stop_unwind();
    this.waiting = true;
    this.hooks.waiting(this);
  }

  end(how) {
    this.ending = how;
    throw ENDED;
  }

  readKey(checkBreak) {
    if (this.exports.asyncify_get_state() === 2) this.exports.asyncify_stop_rewind();
    else if (!this.keys.length && this.endOfInput === null) {
      const bounds = new Int32Array(this.exports.memory.buffer, this.unwindData, 2);
      bounds[0] = this.unwindData + 8;
      bounds[1] = this.unwindData + 1024;
      this.exports.asyncify_start_unwind(this.unwindData);
      return 0;  // not seen: the module unwinds
    }
    const byte = this.keys.length ? this.keys.shift() : this.endOfInput;
    this.keysRead++;
    // DOS's default Ctrl-C handler ends the process here, without the program's exit.
    if (checkBreak && byte === CTRL_C) this.end('break');
    return byte;
  }

  close(file) {
    file.open = false;
    this.hooks.file(file.name, concatenate(file.chunks));
  }

  imports() {
    const pc = this.machine;
    const bytes = (at, count) => new Uint8Array(this.exports.memory.buffer, at, count);
    const store16 = (at, value) => new DataView(this.exports.memory.buffer).setUint16(at, value, true);
    const file = (handle) => pc.files[handle - FIRST_FILE];
    return {
      dosPutChar: (c) => pc.writeHandle(STDOUT, [c]),
      dosReadKey: () => this.readKey(false),
      dosReadKeyCheckBreak: () => this.readKey(true),
      dosCreateFile: (name, handleAt) => {
        const field = bytes(name, 13), end = field.indexOf(0);
        pc.files.push({name: String.fromCharCode(...field.subarray(0, end < 0 ? 13 : end)), chunks: [], open: true});
        store16(handleAt, FIRST_FILE + pc.files.length - 1);
        return false;
      },
      dosCloseHandle: (handle) => file(handle)?.open && this.close(file(handle)),
      dosWriteHandle: (handle, at, count, writtenAt) => {
        const failed = pc.writeHandle(handle, bytes(at, count));
        store16(writtenAt, failed ? 0 : count);
        return failed;
      },
      dosExit: () => this.end('exit'),
      pspByte: (offset) => pc.psp[offset & 0xFF],
      imageHeader: () => this.headerAt,
      imageFirstRecord: () => this.headerAt + HEADER_SIZE,
      biosSetCursorShape: (shape) => void (pc.cursorShape = shape),
      biosSetCursorPos: (row, column) => void ([pc.cursorRow, pc.cursorColumn] = [row, column]),
      biosWriteCharAttr: (c, attribute) => {
        pc.text[COLOUR_SEGMENT][pc.cursorRow * COLUMNS + pc.cursorColumn] = attribute << 8 | c;
      },
      biosSetBorder: (colour) => void (pc.border = colour),
      biosEgaInfo: () => 0x0003,    // BH 0: colour addressing; BL 3: 256 KB
      biosEquipment: () => 0x0021,  // bits 4 and 5 = 2: 80 x 25 colour; a floppy drive
      biosVideoMode: () => 3,
      videoFill: (segment, cell, count) => void pc.text[segment]?.fill(cell, 0, Math.min(count, TEXT_CELLS)),
      // A counted string: its length byte, then the characters, each given the attribute.
      videoWriteChars: (segment, offset, at, attribute) => {
        const memory = pc.text[segment], count = bytes(at, 1)[0], text = bytes(at + 1, count);
        for (let i = 0, cell = offset >> 1; memory && i < count && cell < TEXT_CELLS; ++i, ++cell)
          memory[cell] = attribute << 8 | text[i];
      },
      // The retrace bit on every second read: a snow-safe page waits for no real time.
      readCgaStatus: () => (++pc.statusReads & 1 ? 0x09 : 0x00),
      writeCgaModeControl: (value) => void (pc.modeControl = value),
    };
  }
}

export function concatenate(chunks) {
  const all = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
  chunks.reduce((at, chunk) => (all.set(chunk, at), at + chunk.length), 0);
  return all;
}
