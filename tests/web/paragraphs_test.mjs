// The reading view's paragraph rule (src/platform/web/paragraphs.js) on real text: the GPL
// version 3 as Debian ships it and the user's guide with its boxes, and on small cases.
//
// usage: node paragraphs_test.mjs GPL_3 GUIDE   (77 when the GPL's text is not there)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {blocks, flowsOn} from '../../src/platform/web/paragraphs.js';

const [gplPath, guidePath] = process.argv.slice(2);
if (!fs.existsSync(gplPath)) {
  console.log('skipped: no ' + gplPath);
  process.exit(77);
}
// A file's lines as the page holds them; a form feed starts a new page, after blank lines.
const linesOf = (path) => fs.readFileSync(path, 'utf8').replace(/\n$/, '').split('\n')
  .flatMap((line) => (line.startsWith('\f') ? ['', line.slice(1)] : [line]));
const words = (text) => text.split(/\s+/).filter(Boolean);
const blockWords = (list) => list.flatMap((block) => words(block.text ?? block.lines.join(' ')));

const failures = [];
function check(name, test) {
  try {
    test();
  } catch (error) {
    failures.push(`${name}: ${error.message}`);
  }
}

const gpl = linesOf(gplPath), gplBlocks = blocks(gpl);
const paragraphOf = (start) => gplBlocks.find((block) => block.text?.startsWith(start));
const keptLine = (line) => gplBlocks.some((block) => block.lines?.includes(line));

check('GPL-3: every word once, in order', () => assert.deepEqual(blockWords(gplBlocks), words(gpl.join(' '))));
check('GPL-3: a paragraph with a first-line indent is one block', () => {
  const paragraph = paragraphOf('The licenses for most software');
  assert.ok(paragraph, 'no paragraph starts "The licenses for most software"');
  assert.deepEqual([paragraph.indent, paragraph.hang], [2, 0]);
  assert.ok(paragraph.text.endsWith('your programs, too.'), paragraph.text);
});
check('GPL-3: ragged lines of a paragraph still join', () => {
  const paragraph = paragraphOf('A separable portion of the object code');
  assert.ok(paragraph?.text.endsWith('conveying the object code work.'), paragraph?.text);
});
check('GPL-3: a list item is a paragraph at its indentation', () => {
  const item = paragraphOf('a) The work must carry prominent notices');
  assert.deepEqual([item?.indent, item?.hang, item?.text.endsWith('a relevant date.')], [4, 4, true]);
});
for (const line of ['  8. Termination.', '                       TERMS AND CONDITIONS', '                    GNU GENERAL PUBLIC LICENSE',
  '                            Preamble', '                     END OF TERMS AND CONDITIONS']) {
  check(`GPL-3: "${line.trim()}" keeps its line`, () => assert.ok(keptLine(line)));
}

const guide = linesOf(guidePath), guideBlocks = blocks(guide);
check('guide: every line with box drawing is kept as it stands', () => {
  const kept = new Set(guideBlocks.flatMap((block) => block.lines ?? []));
  const boxed = guide.filter((line) => /[\u2500-\u259f]/.test(line));
  assert.ok(boxed.length > 20, 'the guide has its boxes');
  assert.deepEqual(boxed.filter((line) => !kept.has(line)), []);
});
check('guide: every word once, in order', () => assert.deepEqual(blockWords(guideBlocks), words(guide.join(' '))));
check('guide: its prose flows', () => assert.ok(guideBlocks.some((block) => block.text?.startsWith('pagepak turns a plain-text file into a program.'))));

// (name, lines, which flow on into the next)
const prose = 'Prose that runs on to the right margin of the text and then';
const CASES = [
  ['a paragraph', [prose, prose, 'ends.'], [true, true, false]],
  ['short lines, as a list or an address', ['Jane Doe', '12 Long Street', 'Springfield'], [false, false, false]],
  ['a short line ends its paragraph', [prose, 'ends here.', prose, prose], [true, false, true, false]],
  ['a hanging indent', ['1. ' + prose, '   ' + prose, '   ' + prose], [true, true, false]],
  ['columns of blanks are a table', [prose.replace(' to ', '   to '), prose], [false, false]],
  ['a rule of dashes', [prose, '-'.repeat(60), prose], [false, false, false]],
  ['indentation changes after the second line', [prose, '  ' + prose, prose], [true, false, false]],
  ['box drawing', [prose, '\u2502 ' + prose, prose], [false, false, false]],
  ['an indented block of code or a centred title', ['          ' + prose, '          ' + prose], [false, false]],
  ['a blank line between', [prose, '', prose], [false, false, false]],
];
for (const [name, lines, flows] of CASES) check(name, () => assert.deepEqual(flowsOn(lines), flows));

if (failures.length) {
  console.log(failures.join('\n'));
  process.exit(1);
}
console.log('ok');
