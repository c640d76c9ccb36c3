// The web page's keyBytes against the PC keyboard: each case a keydown as a browser gives it
// and the bytes DOS delivers for that key (printed by key_events.cpp). The page's modules
// are imported from the folder the page's build gathers them in, as the page bundles them.
//
//   node key_bytes_test.js CASES.json MODULES_FOLDER
//
// Exits 77 (skipped) when the page's modules were not built (no web target).
'use strict';
const fs = require('fs');
const path = require('path');
const {pathToFileURL} = require('url');

async function main() {
  const [casesFile, modules] = process.argv.slice(2);
  const keysModule = path.join(modules, 'keys.js');
  const missing = [casesFile, keysModule].filter((file) => !fs.existsSync(file));
  if (missing.length) {
    console.log(`skipped: ${missing.join(', ')} not built`);
    process.exit(77);
  }
  const {keyBytes} = await import(pathToFileURL(keysModule).href);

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
}

main();
