// The document block from the page: the header from its base64, one record per line of
// the document element's text. Checked before any run as the other loaders check theirs,
// in the same words: a hand-edited or damaged page must not hand the core a lineCount it
// cannot walk or an export name that DOS would open as a device.
import {toCp437, useGlyphs} from './cp437.js';
import {
  DOS_DEVICE_NAMES, DOS_NAME_CHARACTERS, EXPORT_NAME_OFFSET, EXPORT_NAME_SIZE,
  HEADER_SIZE, LINE_COUNT_OFFSET, MAX_LINE_COUNT, MAX_LINE_LENGTH,
} from './format_constants.js';

// The builder writes 00h, which would look like a blank, as U+2400.
const NUL_GLYPH = '\u2400';

// Throws for text that is not base64.
export const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

const hex = (number, digits) => number.toString(16).toUpperCase().padStart(digits, '0');

// A name as a message shows it: in quotes, printable ASCII kept, anything else as \xNN.
const quoted = (name) => '"' + name.replace(/[^ !#-[\]-~]/g, (c) => '\\x' + hex(c.charCodeAt(0), 2)) + '"';

// The part before the dot, in any case, is a device's. (Of the 256 bytes, toUpperCase
// makes ASCII letters only of a to z, and of ß, whose SS no device name holds.)
const isDosDeviceName = (name) => DOS_DEVICE_NAMES.includes(name.split('.')[0].toUpperCase());

// One to eight characters, perhaps a dot and one to three more, of those DOS allows.
const isBareDosName = (name) => /^[^.]{1,8}(\.[^.]{1,3})?$/.test(name) &&
  [...name.replace('.', '')].every((c) => DOS_NAME_CHARACTERS.includes(c)) && !isDosDeviceName(name);

// What is wrong with the header and the records (each an array of characters), or ''.
function blockDamage(header, records) {
  if (header.length !== HEADER_SIZE) return `the header is ${header.length} bytes (must be ${HEADER_SIZE})`;
  const lineCount = header[LINE_COUNT_OFFSET] | header[LINE_COUNT_OFFSET + 1] << 8;
  if (lineCount < 1 || lineCount > MAX_LINE_COUNT) return `lineCount is ${lineCount} (must be 1 to ${MAX_LINE_COUNT})`;

  const field = header.subarray(EXPORT_NAME_OFFSET, EXPORT_NAME_OFFSET + EXPORT_NAME_SIZE), nul = field.indexOf(0);
  if (nul < 0) return `the export file name has no NUL within its ${EXPORT_NAME_SIZE} bytes`;
  const name = String.fromCharCode(...field.subarray(0, nul));
  if (isDosDeviceName(name)) return `the export file name ${quoted(name)} is a DOS device, not a file`;
  if (!isBareDosName(name)) return `the export file name ${quoted(name)} is not a bare DOS 8.3 name`;

  for (let line = 1; line <= lineCount; line++) {
    if (line > records.length) return `the records end after ${line - 1} of ${lineCount} lines`;
    const length = records[line - 1].length;
    if (length < 1 || length > MAX_LINE_LENGTH)
      return `line ${line} has length ${length} (must be 1 to ${MAX_LINE_LENGTH})`;
  }
  const left = records.slice(lineCount).reduce((bytes, record) => bytes + 1 + record.length, 0);
  return left ? `${left} bytes follow the last of ${lineCount} lines` : '';
}

const codePoint = (c) => 'U+' + hex(c.codePointAt(0), 4);

// {block} with the block's bytes, header first, or {error} saying what is wrong. A
// character the builder never writes has no byte to stand for; it is named as the builder
// names one it cannot write.
export function readDocument(element) {
  let header;
  try {
    header = fromBase64(element.dataset.header);
  } catch {
    return {error: 'the header is not base64'};
  }
  // Another code page than 437: its number and its glyphs, which the lines are written in.
  const codePage = element.dataset.codePage ?? '437';
  if (element.dataset.glyphs !== undefined) {
    if ([...element.dataset.glyphs].length !== 256) return {error: `the glyphs of code page ${codePage} are not 256`};
    useGlyphs(element.dataset.glyphs);
  }
  const records = element.textContent.split('\n').map((line) => [...line]);
  const error = blockDamage(header, records);
  if (error) return {error};
  const block = new Uint8Array(records.reduce((size, record) => size + 1 + record.length, header.length));
  block.set(header);
  let at = header.length;
  for (let line = 0; line < records.length; line++) {
    const characters = records[line];
    block[at++] = characters.length;
    for (let column = 0; column < characters.length; column++) {
      const c = characters[column], code = c === NUL_GLYPH ? 0 : toCp437(c);
      if (code === undefined) return {error: `${codePoint(c)} at line ${line + 1} column ${column + 1} has no code page ${codePage} form`};
      block[at++] = code;
    }
  }
  return {block};
}
