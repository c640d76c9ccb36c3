// The web target in Firefox ESR, driven by puppeteer-core over WebDriver BiDi: the shared
// key scripts against what the model PC shows (expected_screens.json, as the Chromium tests
// in browser_test.py use it), and the switches: the usage message, /c, the printer question
// and its print view, and the bytes /f and Save as text hand to the download against the
// bytes the native viewer's /f writes; the status row's buttons and the focus from the
// keyboard; the page in the address's fragment, paging, jumps and Back; find, 320 px and the
// wheel; printing to PDF. With --maker, pagepak.html too: a text picked through its file input is made
// for each target, and the download is what the Linux pagepak writes. One Firefox serves
// every case.
//
//   node firefox_test.mjs --pagepak PAGEPAK --expected JSON --fixtures DIR [--maker PAGEPAK_HTML]
//
// Exits 77 (skipped) without Firefox ESR, without puppeteer-core (npm ci in this folder,
// which scripts/setup runs) or with a pagepak built without the web target.
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';
import zlib from 'node:zlib';

const SKIPPED = 77;
const FIREFOX = '/usr/bin/firefox-esr';
const {values: args} = parseArgs({options: {pagepak: {type: 'string'}, expected: {type: 'string'}, fixtures: {type: 'string'},
  maker: {type: 'string'}}});

// The PC's 16 text colours, as the page's style gives them back.
const RGB = ['000', '00a', '0a0', '0aa', 'a00', 'a0a', 'a50', 'aaa', '555', '55f', '5f5', '5ff', 'f55', 'f5f', 'ff5', 'fff']
  .map((c) => `rgb(${[...c].map((d) => parseInt(d + d, 16)).join(', ')})`);
// Cells whose colours are compared besides the cursor's, as in the Chromium tests.
const SAMPLES = [[0, 0], [0, 5], [0, 79], [11, 40], [23, 0], [23, 79], [24, 0], [24, 30], [24, 78], [24, 79]];
// Extended keys of the shared scripts by scan code, as puppeteer names them.
const EXTENDED = {0x51: 'PageDown', 0x49: 'PageUp', 0x48: 'ArrowUp', 0x50: 'ArrowDown', 0x47: 'Home', 0x4F: 'End',
  0x3B: 'F1', 0x4B: 'ArrowLeft'};
const ALT_LETTERS = {0x30: 'b'};  // Alt+B gives 00h 30h

function skip(why) {
  console.log('skipped: ' + why);
  process.exit(SKIPPED);
}

let failures = 0, checks = 0;
function check(ok, what) {
  checks++;
  if (!ok) {
    failures++;
    console.log('FAIL: ' + what);
  }
  return ok;
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Asks probe every 20 ms until done holds for its answer or the seconds are up; gives the
// last answer.
async function until(probe, done = Boolean, seconds = 10) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const answer = await probe();
    if (done(answer) || Date.now() > deadline) return answer;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// The downloads the page has asked for (recordDownloads), once there is one.
const downloads = (page, seconds = 10) => until(() => page.evaluate(() => window.downloads), (d) => d.length > 0, seconds);

const numbered = (count) => Array.from({length: count}, (_, n) => `Line ${n + 1}\n`).join('');
const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'pagepak-firefox-'));

// A page written by the real pagepak; the same name, the same page.
const written = new Map();
function writePage(name, text, source, target = 'web') {
  const key = `${name} ${target}`;
  if (written.has(key)) return written.get(key);
  if (!source) fs.writeFileSync(source = path.join(directory, name + '.txt'), text);
  const output = path.join(directory, name + (target === 'web' ? '.html' : ''));
  const run = spawnSync(args.pagepak, ['--target', target, '-o', output, source], {encoding: 'utf8'});
  if (run.status !== 0) {
    if (run.stderr.includes('without the web target')) skip(run.stderr.trim());
    throw new Error('pagepak failed: ' + run.stderr);
  }
  written.set(key, output);
  return output;
}

// Before the page's own script: the downloads it asks for are recorded, not made (the
// bytes of the Blob behind the link it clicks, and the link's name).
function recordDownloads() {
  const blobs = new Map();
  const createObjectURL = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    const url = createObjectURL(blob);
    blobs.set(url, blob);
    return url;
  };
  window.downloads = [];
  HTMLAnchorElement.prototype.click = function () {
    const blob = blobs.get(this.href);
    if (blob) blob.arrayBuffer().then((bytes) => window.downloads.push({name: this.download, bytes: [...new Uint8Array(bytes)]}));
  };
}

function readScreen(samples) {
  const grid = document.getElementById('screen'), cursor = document.getElementById('cursor');
  const g = grid.getBoundingClientRect(), c = cursor.getBoundingClientRect();
  const colour = ([row, column]) => {
    let at = 0;
    for (const run of grid.children[row].children) {
      at += run.textContent.length;
      if (column < at) {
        const s = getComputedStyle(run);
        return [s.color, s.backgroundColor];
      }
    }
    return null;
  };
  return {
    text: grid.textContent,
    rows: [...grid.children].map((row) => row.textContent),
    state: document.body.dataset.state,
    keysRead: Number(document.body.dataset.keysRead),
    cursor: {hidden: cursor.hidden, left: c.left - g.left, top: c.top - g.top, height: c.height,
      cellWidth: g.width / 80, cellHeight: g.height / 25},
    colours: samples.map(colour),
    border: getComputedStyle(document.body).backgroundColor,
    restart: !document.getElementById('restart').hidden,
  };
}

class Viewer {
  constructor(page) {
    this.page = page;
  }

  screen(extra = []) {
    return this.page.evaluate(readScreen, SAMPLES.concat(extra));
  }

  // Waits until the program has read this many key bytes and waits or has ended.
  async settle(keysRead, state = null) {
    const settled = (shown) => shown.keysRead === keysRead && (state ? [state] : ['waiting', 'ended']).includes(shown.state);
    const shown = await until(() => this.screen(), settled);
    if (!settled(shown)) throw new Error(`the page did not settle at ${keysRead} keys read (${state}): ${shown.state} after ${shown.keysRead}`);
    return shown;
  }

  async open(file, query = '') {
    await this.page.goto('file://' + file + query);
    return this.settle(0);
  }

  // The DOS bytes as the keys a person presses for them.
  async type(bytes) {
    const keyboard = this.page.keyboard;
    for (let at = 0; at < bytes.length; at++) {
      const byte = bytes[at];
      if (byte === 0) {
        const scan = bytes[++at];
        if (EXTENDED[scan]) {
          await keyboard.press(EXTENDED[scan]);
        } else {
          await keyboard.down('Alt');
          await keyboard.press(ALT_LETTERS[scan]);
          await keyboard.up('Alt');
        }
      } else if (byte === 0x0D) {
        await keyboard.press('Enter');
      } else if (byte === 0x1B) {
        await keyboard.press('Escape');
      } else if (byte === 0x03) {
        await keyboard.down('Control');
        await keyboard.press('c');
        await keyboard.up('Control');
      } else if (byte >= 0x20 && byte < 0x7F) {
        await keyboard.press(String.fromCharCode(byte));
      } else {
        throw new Error(`no key gives byte ${byte.toString(16)}h`);
      }
    }
  }

  // The page's screen against the model's: every row, the cursor, sampled colours.
  async assertScreen(want, what) {
    const start = want.cursor.shape >> 8, end = want.cursor.shape & 0x1F, hidden = (start & 0x20) !== 0;
    const cursorCell = hidden ? [] : [[want.cursor.row, want.cursor.column]];
    const got = await this.screen(cursorCell);
    check(got.text === got.rows.join('\n'), `${what}: the grid's text is its rows`);
    for (let row = 0; row < 25; row++) {
      check(got.rows[row] === want.rows[row], `${what}: row ${row} is ${JSON.stringify(got.rows[row])}, not ${JSON.stringify(want.rows[row])}`);
    }
    check(got.cursor.hidden === hidden, `${what}: the cursor ${hidden ? 'hidden' : 'shown'}`);
    if (!hidden) {
      const c = got.cursor, near = (a, b) => Math.abs(a - b) <= 1;
      check(near(c.left, want.cursor.column * c.cellWidth), `${what}: cursor column`);
      check(near(c.top, (want.cursor.row + start / 8) * c.cellHeight), `${what}: cursor row`);
      check(near(c.height, (end - start + 1) / 8 * c.cellHeight), `${what}: cursor shape`);
    }
    SAMPLES.concat(cursorCell).forEach(([row, column], index) => {
      const attribute = parseInt(want.attributes[row].slice(2 * column, 2 * column + 2), 16);
      const colours = [RGB[attribute & 15], RGB[attribute >> 4]];
      check(same(got.colours[index], colours),
        `${what}: colours of row ${row} column ${column} (attribute ${attribute.toString(16)}): ${got.colours[index]}`);
    });
    if (want.border >= 0) check(got.border === RGB[want.border & 15], `${what}: border ${got.border}`);
    return got;
  }
}

// The shared key scripts: after each script, and after the closing Esc.
async function keyScripts(viewer, expected) {
  for (const script of expected.cases) {
    const page = writePage(`lines${script.lines}`, numbered(script.lines));
    await viewer.open(page);
    await viewer.type(script.keys);
    const shown = await viewer.settle(script.keys.length, 'waiting');
    await viewer.assertScreen(script.waiting, script.name);
    check(shown.rows[0].trimEnd() === `Line ${script.top + 1}`, `${script.name}: the top line`);
    await viewer.type([0x1B]);
    const ended = await viewer.settle(script.keys.length + 1, 'ended');
    await viewer.assertScreen(script.ended, script.name + ', then Esc');
    check(ended.restart, `${script.name}: a control starts the document again`);
  }
  return expected.cases.length;
}

// The command tail from the address, and the controls beside the screen.
async function switches(viewer, expected) {
  const page = writePage('lines203', numbered(203));
  const switchCase = (name) => expected.switches.find((s) => s.name === name);
  const openTail = (tail) => viewer.open(page, '?' + encodeURIComponent(tail.slice(1)).replaceAll('%2F', '/'));
  const stubPrint = () => viewer.page.evaluate(() => {
    window.printed = [];
    window.print = () => window.printed.push({text: [...document.querySelectorAll('#paper section > :not(h2)')]
      .map((block) => block.textContent).join('').trimEnd()});
  });
  let count = 0;
  for (const name of ['usage', 'upper-case F', 'two blanks before /c']) {
    await openTail(switchCase(name).tail);
    await viewer.settle(0, 'ended');
    await viewer.assertScreen(switchCase(name).screen, name);
    count++;
  }
  const snow = switchCase('snow-safe');
  await openTail(snow.tail);
  await viewer.type(snow.keys);
  await viewer.settle(snow.keys.length, 'waiting');
  await viewer.assertScreen(snow.screen, '/c');

  const printView = Array.from({length: 203}, (_, n) => `Line ${n + 1}`).join('\n');
  const question = switchCase('printer question');
  await openTail(question.tail);
  await viewer.assertScreen(question.screen, '/h');
  await stubPrint();
  await viewer.type([0x79]);
  await viewer.settle(1, 'ended');
  check(same(await viewer.page.evaluate(() => window.printed), [{text: printView}]),
    '/h, then y: the print copy of every line, printed');
  const declined = switchCase('printer declined');
  await openTail(declined.tail);
  await stubPrint();
  await viewer.type(declined.keys);
  await viewer.settle(1, 'ended');
  await viewer.assertScreen(declined.screen, '/h, then n');
  check(same(await viewer.page.evaluate(() => window.printed), []), '/h, then n: nothing printed');
  count += 3;

  // /f from the address and Save as text hand over what the native viewer's /f writes.
  const source = path.join(args.fixtures, 'manual203.txt');
  const manual = writePage('manual', null, source), native = writePage('manual-native', null, source, 'native');
  const exportDirectory = fs.mkdtempSync(path.join(directory, 'export-'));
  execFileSync(native, ['/f'], {cwd: exportDirectory, stdio: ['ignore', 'ignore', 'inherit']});
  const [name] = fs.readdirSync(exportDirectory);
  const exported = [...fs.readFileSync(path.join(exportDirectory, name))];
  await viewer.page.goto('file://' + manual + '?/f');
  await viewer.settle(0, 'ended');
  check(same(await downloads(viewer.page), [{name, bytes: exported}]), `?/f: the download is ${name} with the native export's bytes`);
  await viewer.open(manual);
  await viewer.page.click('#save');
  check(same(await downloads(viewer.page), [{name, bytes: exported}]), `Save as text: the download is ${name} with the native export's bytes`);
  check(!(await viewer.settle(0, 'waiting')).restart, 'saving leaves the viewer running');
  return count + 2;
}

// The status row's buttons from the keyboard: Tab reaches PgDn, Enter presses it and the
// focus stays on it; after Esc, Start again has it.
async function focus(viewer) {
  const page = writePage('lines100', numbered(100));
  const focused = () => viewer.page.evaluate(() => {
    const at = document.activeElement;
    return !at || at === document.body ? 'nothing' : at.dataset.word ?? at.id;
  });
  await viewer.open(page);
  await viewer.page.keyboard.press('Tab');  // 09h reaches the viewer too
  await viewer.settle(1, 'waiting');
  check(await focused() === 'PgDn', `Tab: the focus is on ${await focused()}, not PgDn`);
  await viewer.page.keyboard.press('Enter');
  check((await viewer.settle(3, 'waiting')).rows[0].trimEnd() === 'Line 25', 'Enter on PgDn: the next page');
  check(await focused() === 'PgDn', `after PgDn: the focus is on ${await focused()}`);
  await viewer.type([0x1B]);
  await viewer.settle(4, 'ended');
  check(await focused() === 'restart', `after Esc: the focus is on ${await focused()}, not Start again`);
  return 1;
}

// The address's fragment: the page it names is where the run starts (one that names no
// page starts on page 1), it follows the page, paging in place of the history's entry and a
// page number entered in a new one, so that Back returns from the jump, then leaves.
async function addresses(viewer) {
  const page = writePage('lines203', numbered(203));
  const hash = () => viewer.page.evaluate(() => location.hash);
  const showsLine = async (top, what) => {
    const shown = await until(() => viewer.screen(), (s) => s.state === 'waiting' && s.rows[0].trimEnd() === `Line ${top}`);
    return check(shown.state === 'waiting' && shown.rows[0].trimEnd() === `Line ${top}`,
      `${what}: line ${top} is not on top (${shown.rows[0].trimEnd()})`);
  };
  const starts = [['#p3', 49, '#p3'], ['#p9', 193, '#p9'], ['#p10', 1, '#p1'], ['#p0', 1, '#p1'], ['#x', 1, '#p1']];
  for (const [fragment, top, after] of starts) {
    await viewer.page.goto('about:blank');
    await viewer.page.goto('file://' + page + fragment);
    if (await showsLine(top, fragment)) check(await hash() === after, `${fragment}: the address then ends ${await hash()}, not ${after}`);
  }
  await viewer.page.goto('about:blank');
  await viewer.open(page);
  // Firefox keeps 50 entries, which the cases before have filled: the entries are told by
  // where Back goes, not by history.length; and within the document (puppeteer loses the
  // page after a step back into another).
  await viewer.page.evaluate(() => void (location.hash = '#p3'));  // as a followed link does
  await showsLine(49, 'a followed link to #p3');
  let read = (await viewer.screen()).keysRead;
  const moves = [[[0, 0x51], 2, 73, '#p4'], [[0, 0x4F], 2, 180, '#p8'], [[0x32, 0x35, 0x0D], 3, 97, '#p5']];
  for (const [keys, count, top, fragment] of moves) {
    await viewer.type(keys);
    read += count;
    check((await viewer.settle(read, 'waiting')).rows[0].trimEnd() === `Line ${top}`, `${fragment}: line ${top} on top`);
    check(await hash() === fragment, `a move to ${fragment}: the address ends ${await hash()}`);
  }
  // Back returns from the page number entered to the page paged to, then from the link.
  for (const [top, fragment] of [[169, '#p8'], [1, '']]) {
    await viewer.page.evaluate(() => history.back());
    if (await showsLine(top, `Back to ${fragment || 'the start'}`)) check(await hash() === fragment, `Back: the address ends ${await hash()}`);
  }
  return starts.length + 3;
}

// The document as a whole: 320 CSS px wide, the reading view, nothing scrolling sideways,
// the document's title the page's one h1; the browser's find finding line 407 of the GPL
// version 3, and the page following it there; over the screen, the wheel moving three
// lines a notch, the page itself never scrolled.
const GPL_3 = '/usr/share/common-licenses/GPL-3';  // Debian's base-files ships it
async function wholeDocument(viewer) {
  const evaluate = (f, ...a) => viewer.page.evaluate(f, ...a);
  let cases = 0;
  if (fs.existsSync(GPL_3)) {
    const page = writePage('gpl3', null, GPL_3);
    await viewer.page.setViewport({width: 320, height: 640});
    try {
      await viewer.open(page);
      const view = await evaluate(() => {
        const pages = document.querySelector('.pages');
        return {grid: document.getElementById('pc').hidden, reading: !document.getElementById('reading').hidden,
          fontSize: parseFloat(getComputedStyle(document.getElementById('reading')).fontSize),
          sideways: [document.scrollingElement.scrollWidth - innerWidth, pages.scrollWidth - pages.clientWidth],
          headings: [...document.querySelectorAll('h1')].map((h) => h.textContent), title: document.title};
      });
      check(view.grid && view.reading, '320 px: the reading view in the grid\'s place');
      check(view.fontSize >= 16, `320 px: the reading view's text is ${view.fontSize} px, under 1 rem`);
      check(view.sideways.every((over) => over <= 0), `320 px: scrolls sideways by ${view.sideways}`);
      check(same(view.headings, ['GNU GENERAL PUBLIC LICENSE']) && view.title === view.headings[0],
        `the one h1 is the title: ${view.headings}`);
      const found = await evaluate(() => [window.find('Termination', true),
        getSelection().anchorNode?.parentElement.closest('section')?.firstElementChild.textContent]);
      check(same(found, [true, 'Page 17']), `find: ${found}`);
      // window.find selects without scrolling (the find bar scrolls to what it found).
      await evaluate(() => getSelection().anchorNode?.parentElement.scrollIntoView());
      const hash = await until(() => evaluate(() => location.hash), (h) => h === '#p17');
      check(hash === '#p17', `the page did not follow the find to page 17: ${hash}`);
      cases += 2;
    } finally {
      await viewer.page.setViewport({width: 1280, height: 800});
    }
  } else {
    console.log('skipped: find and 320 px, no ' + GPL_3);
  }
  await viewer.open(writePage('lines203', numbered(203)));
  const box = await evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
  await viewer.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await viewer.page.mouse.wheel({deltaY: 100});
  const shown = await viewer.settle(6, 'waiting');
  check(shown.rows[0].trimEnd() === 'Line 4', `a notch of the wheel: ${shown.rows[0].trimEnd()} on top, not Line 4`);
  const scrolled = await evaluate(() => [scrollX, scrollY, document.scrollingElement.scrollTop]);
  check(same(scrolled, [0, 0, 0]), `the page itself scrolled: ${scrolled}`);
  return cases + 1;
}

// The pages of a PDF: its page objects, in the file or in its compressed streams (Firefox
// keeps them in object streams).
function pdfPages(pdf) {
  let text = pdf.toString('latin1');
  for (const {index, 0: start} of [...text.matchAll(/stream\r?\n/g)]) {
    const at = index + start.length;
    try {
      text += zlib.inflateSync(pdf.subarray(at, pdf.indexOf('endstream', at))).toString('latin1');
    } catch {}  // not deflated, or not a stream's start
  }
  return text.match(/\/Type\s*\/Page(?![s\w])/g)?.length ?? 0;
}

// Firefox's own printing, to PDF: the print copy made as printing starts, not before, and
// the GPL version 3 on more than the one sheet a page that printed nothing fills, and on
// at most 15 A4 sheets.
async function printing(viewer) {
  if (!fs.existsSync(GPL_3)) {
    console.log('skipped: printing, no ' + GPL_3);
    return 0;
  }
  await viewer.open(writePage('gpl3', null, GPL_3));
  const copy = () => viewer.page.evaluate(() => document.querySelectorAll('#paper section').length);
  check(await copy() === 0, 'a print copy before printing');
  const sheets = pdfPages(Buffer.from(await viewer.page.pdf({format: 'A4'})));
  check(await copy() === 29, `the print copy holds ${await copy()} pages, not 29`);
  check(sheets > 1 && sheets <= 15, `the GPL printed on ${sheets} A4 sheets`);
  return 1;
}

// The maker page: the text picked through the file input, then each target chosen; each
// answer is awaited by the count of answers the page keeps, and each download held to the
// Linux builder's output for the same file, target and defaults.
async function maker(viewer) {
  const page = viewer.page;
  const made = () => page.evaluate(() => Number(document.body.dataset.made || 0));
  const answered = async (action) => {
    const before = await made();
    await action();
    if (await until(made, (count) => count > before, 30) <= before) throw new Error('the maker page gave no answer');
  };
  await page.goto('file://' + path.resolve(args.maker));
  const state = await until(() => page.evaluate(() => document.body.dataset.state), (s) => s !== 'starting', 30);
  if (!check(state === 'ready', `the maker page is ready, not ${state}`)) return 0;

  const folder = fs.mkdtempSync(path.join(directory, 'maker-'));
  const source = path.join(folder, 'manual203.txt');
  fs.copyFileSync(path.join(args.fixtures, 'manual203.txt'), source);
  await answered(async () => (await page.$('#file')).uploadFile(source));
  let count = 0;
  for (const target of ['native', 'dos', 'windows', 'web']) {
    const box = await page.$(`input[name="target"][value="${target}"]`);
    if (!(await box.evaluate((b) => b.checked))) await answered(() => box.click());
    const before = new Set(fs.readdirSync(folder));
    execFileSync(args.pagepak, ['--target', target, '--', 'manual203.txt'], {cwd: folder, stdio: ['ignore', 'ignore', 'ignore']});
    const [name] = fs.readdirSync(folder).filter((n) => !before.has(n));
    const bytes = [...fs.readFileSync(path.join(folder, name))];
    fs.rmSync(path.join(folder, name));
    await page.evaluate(() => void (window.downloads = []));
    await page.click('#download');
    const got = await downloads(page, 30);
    check(got.length === 1 && got[0].name === name && same(got[0].bytes, bytes),
      `${target}: the download is ${name} with the Linux builder's bytes` +
      ` (got ${got.map((d) => `${d.name}, ${d.bytes.length} bytes`).join('; ') || 'none'})`);
    count++;
  }
  return count;
}

async function main() {
  if (!fs.existsSync(FIREFOX)) skip(`needs Firefox ESR (${FIREFOX}; Debian's firefox-esr)`);
  let puppeteer;
  try {
    puppeteer = (await import('puppeteer-core')).default;
  } catch {
    skip('needs puppeteer-core: run PUPPETEER_SKIP_DOWNLOAD=1 npm ci in tests/web/firefox (scripts/setup does)');
  }
  const expected = JSON.parse(fs.readFileSync(args.expected, 'utf8'));
  const browser = await puppeteer.launch({browser: 'firefox', executablePath: FIREFOX, headless: true,
    protocol: 'webDriverBiDi'});
  let status = 1;
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 800});
    await page.evaluateOnNewDocument(recordDownloads);
    const viewer = new Viewer(page);
    console.log('Firefox', await browser.version());
    const groups = [['key scripts', keyScripts], ['switches', switches], ['focus', focus], ['addresses', addresses],
      ['the whole document', wholeDocument], ['printing', printing]];
    if (args.maker) groups.push(['maker page', maker]);
    for (const [group, run] of groups) {
      const before = failures;
      try {
        const cases = await run(viewer, expected);
        console.log(`${group}: ${cases} cases, ${failures === before ? 'ok' : failures - before + ' failed checks'}`);
      } catch (error) {
        failures++;
        console.log(`FAIL: ${group}: ${error.stack}`);
      }
    }
    console.log(`${checks - failures} of ${checks} checks passed`);
    status = failures || checks === 0 ? 1 : 0;
  } finally {
    await browser.close();
    fs.rmSync(directory, {recursive: true, force: true});
  }
  process.exit(status);
}

main();
