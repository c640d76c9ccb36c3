// The web page's keyBytes against the PC keyboard: each case a keydown as a browser gives it
// and the bytes DOS delivers for that key (printed by key_events.cpp). The page's scripts
// are loaded as the page has them, in one strict-mode function.
//
//   node key_bytes_test.js CASES.json format_constants.js key_table.js screen.js keys.js
//
// Exits 77 (skipped) when the page's scripts were not built (no web target).
'use strict';
const fs = require('fs');

const [casesFile, ...scripts] = process.argv.slice(2);
const missing = [casesFile, ...scripts].filter((file) => !fs.existsSync(file));
if (missing.length) {
  console.log(`skipped: ${missing.join(', ')} not built`);
  process.exit(77);
}
const source = scripts.map((file) => fs.readFileSync(file, 'utf8')).join('\n');
const keyBytes = new Function(`'use strict';\n${source}\nreturn keyBytes;`)();

const {cases} = JSON.parse(fs.readFileSync(casesFile, 'utf8'));
let failed = 0;
for (const {what, event, bytes} of cases) {
  const got = JSON.stringify(keyBytes({...event, getModifierState: () => false}));
  if (got !== JSON.stringify(bytes)) {
    failed++;
    console.log(`${what} (${JSON.stringify(event)}): keyBytes gives ${got}, the PC ${JSON.stringify(bytes)}`);
  }
}
console.log(`${cases.length - failed} of ${cases.length} keydowns give what the PC gives`);
process.exit(failed ? 1 : cases.length > 0 ? 0 : 1);
