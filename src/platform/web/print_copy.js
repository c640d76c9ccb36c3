// The print copy: the document's lines as they stand, one section for each 24-line page
// under its page number, made once when printing first starts and shown on paper alone.
// Paper lays out every box at once and a tagged PDF keeps each, so a page is one block of
// text, not the reading view's box for each paragraph.
import {PAGE_LINES} from './format_constants.js';
import {make} from './reading.js';

// The copy goes after the body, whose layout on paper differs from the screen's, so that the
// copy's boxes outlast the browser's first look at print media (see page.css).
export function printCopy(lines) {
  const copy = make(document.documentElement, 'div');
  copy.id = 'paper';
  for (let start = 0; start < lines.length; start += PAGE_LINES) {
    const section = make(copy, 'section');
    make(section, 'h2', 'Page ' + (start / PAGE_LINES + 1));
    make(section, 'pre', lines.slice(start, start + PAGE_LINES).join('\n') + '\n');
  }
  return copy;
}
