// Code page 437 both ways: the byte of a character (undefined for one the code page lacks)
// and the characters of bytes.
import {CP437} from './format_constants.js';

const FROM_UNICODE = new Map([...CP437].map((character, byte) => [character, byte]));  // U+0020 gives 20h
export const toCp437 = (character) => FROM_UNICODE.get(character);
export const cp437Text = (bytes) => Array.from(bytes, (byte) => CP437[byte]).join('');
