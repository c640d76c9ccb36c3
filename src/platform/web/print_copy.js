// The print copy: the document's lines as they stand, one section for each 24-line page
// under its page number, made once when printing first starts and shown on paper alone.
// Paper lays out every box at once, so a page is one block of text: the reading view's box
// for each paragraph, laid out for paper, made printing a long document slower by half.
import {PAGE_LINES} from './format_constants.js';
import {make} from './reading.js';

// text: the document's lines, each ended by '\n' but the last. The copy goes after the body,
// whose layout on paper differs from the screen's, so that the copy's boxes outlast the
// browser's first look at print media (see page.css).
export function printCopy(text) {
  const copy = make(document.documentElement, 'div'), lines = text.replaceAll('\u2400', ' ').split('\n');  // 00h as a blank
  copy.id = 'paper';
  for (let start = 0; start < lines.length; start += PAGE_LINES) {
    const section = make(copy, 'section');
    make(section, 'h2', 'Page ' + (start / PAGE_LINES + 1));
    make(section, 'pre', lines.slice(start, start + PAGE_LINES).join('\n') + '\n');
  }
  return copy;
}
