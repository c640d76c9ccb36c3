// Which lines of a document are prose that may flow to the reader's width, and which keep
// their lines: the reading view joins a paragraph's lines and leaves layout as it stands.
//
// A line is prose when it is indented by at most 8 blanks, holds a letter, no box drawing or block character, no run of
// three blanks after its indentation (a table's columns) and no run of four of one mark
// (a rule of dashes, dots or equals signs). A prose line of 40 columns or more flows on
// into the next when the next is prose too, its first word would have taken this one past
// 90 % of the longest line of their run of prose (the line was broken for width, by hand
// as well), and the indentation is the paragraph's: a paragraph's second line may stand
// further in or out than its first (a hanging or a first-line indent), every later line as
// the second.

const BOX = /[\u2500-\u259f]/, LETTER = /\p{L}/u, COLUMNS = /\S {3,}\S/, RULE = /([^\p{L}\p{N}\s])\1{3}/u;

const indentOf = (line) => line.length - line.trimStart().length;
export const isProse = (line) => indentOf(line) <= 8 && LETTER.test(line) && !BOX.test(line) && !COLUMNS.test(line.trim()) && !RULE.test(line);

// For each line, whether it flows on into the next one.
export function flowsOn(lines) {
  const prose = lines.map(isProse), flows = new Array(lines.length).fill(false);
  for (let start = 0; start < lines.length;) {
    if (!prose[start]) {
      start++;
      continue;
    }
    let end = start;
    while (end < lines.length && prose[end]) end++;
    const widest = Math.max(...lines.slice(start, end).map((line) => line.trimEnd().length));
    let first = start;  // the paragraph's first line
    for (let at = start; at + 1 < end; at++) {
      const length = lines[at].trimEnd().length, next = lines[at + 1];
      const word = next.trim().split(' ')[0].length;
      const indented = at === first || indentOf(next) === indentOf(lines[at]);
      flows[at] = indented && length >= 40 && length + 1 + word > 0.9 * widest;
      if (!flows[at]) first = at + 1;
    }
    start = end;
  }
  return flows;
}

// The lines as blocks: {text, indent, hang} for a paragraph (its lines joined by a blank,
// the first line's indentation and the rest's), {lines} for a run of lines that keep
// their lines.
export function blocks(lines, flows = flowsOn(lines)) {
  const out = [];
  for (let at = 0; at < lines.length; at++) {
    if (flows[at] || (at > 0 && flows[at - 1])) {
      const first = at, words = [lines[at].trim()];
      while (flows[at]) words.push(lines[++at].trim());
      out.push({text: words.join(' '), indent: indentOf(lines[first]), hang: indentOf(lines[first + 1])});
    } else if (out.at(-1)?.lines) {
      out.at(-1).lines.push(lines[at]);
    } else {
      out.push({lines: [lines[at]]});
    }
  }
  return out;
}
