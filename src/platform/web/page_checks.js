// The checks the page makes before its block's: what this browser must have for the page
// to run, then the page's own parts that a damaged copy can lose without keeping the
// script from running (the builder's --info makes the same checks, in the same words).
/* global PAGE_ELEMENTS */  // the ids of the template's elements, given by the build, between blanks

// What the script uses that older browsers lack, by the names a reader can look up. (A
// browser too old for the script's syntax never runs it, and keeps the page's own text;
// every browser with the raw DEFLATE stream has the rest the script uses.)
export function missingFeatures() {
  const missing = ['WebAssembly', 'Array.prototype.at']
    .filter((name) => !name.split('.').reduce((object, key) => object?.[key], self));
  try {
    new DecompressionStream('deflate-raw');
  } catch {
    missing.push("DecompressionStream with 'deflate-raw'");
  }
  return missing;
}

// What is wrong with the page's parts, or ''. The policy must let the module be compiled
// (a browser refuses it otherwise), the style sheet must be the one the policy allows (a
// browser leaves it out otherwise), and every element of the template must be there.
export function partsDamage() {
  if (!document.querySelector('meta[http-equiv]')?.content.toLowerCase().includes("'wasm-unsafe-eval'"))
    return "its Content-Security-Policy does not allow 'wasm-unsafe-eval'";
  if (!document.querySelector('style')?.sheet) return 'its style sheet does not match its Content-Security-Policy';
  const missing = PAGE_ELEMENTS.split(' ').find((id) => !document.getElementById(id));
  return missing ? `its element "${missing}" is missing` : '';
}
