// The document's code page both ways: the byte of a character (undefined for one the code
// page lacks) and the characters of bytes. Code page 437 unless the document names another.
import {CP437} from './format_constants.js';

const byCharacter = (glyphs) => new Map(glyphs.map((character, byte) => [character, byte]));  // U+0020 gives 20h
let glyphs = [...CP437], fromUnicode = byCharacter(glyphs);

// The 256 glyphs of the document's code page, as its element carries them.
export function useGlyphs(table) {
  glyphs = [...table];
  fromUnicode = byCharacter(glyphs);
}
export const toCp437 = (character) => fromUnicode.get(character);
export const cp437Text = (bytes) => Array.from(bytes, (byte) => glyphs[byte]).join('');
