// The reading view: the whole document, one section for each 24-line page under its page
// number, prose flowing to the width and layout kept as it stands (paragraphs.js), the
// status row under it; scrolled to the viewer's page, and telling the page when the reader
// scrolls to another. Sections out of sight are not laid out (content-visibility), so the
// view costs what making its elements costs, once, when it is first shown. Paper has a copy
// of its own (print_copy.js).
import {PAGE_LINES} from './format_constants.js';
import {blocks, flowsOn} from './paragraphs.js';

// A new element at the end of parent, holding text if any.
export const make = (parent, tag, text) => {
  const element = parent.appendChild(document.createElement(tag));
  if (text !== undefined) element.textContent = text;
  return element;
};

export class Reading {
  // lines() gives the document's lines, read when the view is made; onPage(page) when the
  // reader has scrolled another page to the top of the view.
  constructor(element, lines, onPage) {
    this.element = element;
    this.lines = lines;
    this.onPage = onPage;
    this.pages = null;  // the scrolling sections, once built
    this.statusLine = make(element, 'div');
    this.statusLine.className = 'status';
    this.page = 0;  // the page at the top of the view, as last seen or scrolled to
  }

  build() {
    if (this.pages) return;
    const lines = this.lines();
    const flows = flowsOn(lines), pages = document.createElement('div');
    pages.className = 'pages';
    for (let start = 0; start < lines.length; start += PAGE_LINES) {
      const section = make(pages, 'section'), end = Math.min(start + PAGE_LINES, lines.length);
      make(section, 'h2', 'Page ' + (start / PAGE_LINES + 1));
      // A paragraph that goes on over the page's end starts again on the next.
      const pageFlows = flows.slice(start, end);
      pageFlows[pageFlows.length - 1] = false;
      for (const block of blocks(lines.slice(start, end), pageFlows)) {
        if (block.lines) {
          make(section, 'pre', block.lines.join('\n') + '\n');
          continue;
        }
        const paragraph = make(section, 'p', block.text);
        paragraph.style.paddingLeft = block.hang + 'ch';
        paragraph.style.textIndent = block.indent - block.hang + 'ch';
      }
    }
    let asked = false;
    pages.addEventListener('scroll', () => {
      if (asked) return;
      asked = true;
      requestAnimationFrame(() => {
        asked = false;
        const page = this.pageInView();
        if (page && page !== this.page) this.onPage(this.page = page);
      });
    });
    this.element.prepend(pages);
    this.pages = pages;
  }

  // The page whose section holds the view's top edge; the last once scrolled to the end.
  pageInView() {
    const pages = this.pages, box = pages.getBoundingClientRect();
    if (pages.scrollTop && pages.scrollTop + pages.clientHeight >= pages.scrollHeight - 1) return pages.children.length;
    const section = document.elementFromPoint(box.left + box.width / 2, box.top + 2)?.closest('section');
    return section ? [...this.pages.children].indexOf(section) + 1 : 0;
  }

  // Scrolls the page's section to the top, unless it is the page in view already.
  follow(page) {
    if (!this.pages || this.element.hidden || page === this.pageInView()) return;
    this.page = page;
    const section = this.pages.children[page - 1];
    this.pages.scrollTop = section.offsetTop;
  }

  // The status row, as the screen shows it.
  showStatus(runs) {
    this.statusLine.replaceChildren(...runs);
  }
}
