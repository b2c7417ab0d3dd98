// The downloads a starting run needs first: the WebAssembly (compiled as it
// arrives), the program's script and, for the page's own issue, its two
// pictures. Whichever of the page's two scripts runs first starts them:
// start.js, a few hundred bytes that arrive well before page.js on a slow
// line, or page.js itself (after the poster's click, or where start.js came
// late). Two classic scripts share nothing but the window: they meet there.

import {kIssueFiles} from './build_values.js';

// Whether the page starts the magazine as it opens: not under ?autostart=0,
// which waits for a click, nor opened as a file, which cannot fetch.
export function StartsAtOnce() {
  return new URLSearchParams(location.search).get('autostart') !== '0' &&
         location.protocol !== 'file:';
}

// {wasm: a promise of its response, script: resolves once velmira.js ran,
// early: the pictures' responses by address}, started at the first call.
export function FirstDownloads() {
  if (!window.velmiraFirstDownloads) {
    const wasm = fetch('velmira.wasm');
    const script = new Promise((resolve, reject) => {
      const element = document.createElement('script');
      element.src = 'velmira.js';
      element.onload = resolve;
      element.onerror = reject;
      document.head.appendChild(element);
    });
    // Another issue (?issue=) names its files in its index, which page.js reads.
    const early = new Map();
    if (!new URLSearchParams(location.search).has('issue')) {
      for (const name of kIssueFiles.slice(0, 2)) {
        const address = new URL(`issue/${name}`, location.href).href;
        early.set(address, fetch(address));
      }
    }
    window.velmiraFirstDownloads = {wasm, script, early};
  }
  return window.velmiraFirstDownloads;
}

// The response for address started early, once (then null): a promise.
export function EarlyResponse(address) {
  const first = window.velmiraFirstDownloads;
  const response = first ? first.early.get(address) || null : null;
  if (response) first.early.delete(address);
  return response;
}
