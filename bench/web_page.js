// What the web page costs, measured in headless Chromium on a local server:
// the bytes a reader downloads for the sample issue (as sent, and each file
// gzip-compressed), the time from navigation to the first picture that is not
// black, and the CPU of the whole browser (its process tree, from /proc) while
// the main menu idles and while its tab is hidden, less the same browser
// showing about:blank.
//   node bench/web_page.js SITE_DIR [SECONDS] [LOADS]
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {LaunchBrowser, StartServer} = require('../tests/web/browser.js');

const [siteArgument, secondsArgument = '10', loadsArgument = '10'] = process.argv.slice(2);
if (!siteArgument) {
  console.error('usage: node bench/web_page.js SITE_DIR [SECONDS] [LOADS]');
  process.exit(64);
}
const site = path.resolve(siteArgument);
const seconds = Number(secondsArgument);
const loads = Number(loadsArgument);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const kTicksPerSecond = 100;  // USER_HZ, the unit of /proc/PID/stat times

// CPU ticks (user + system) of pid and all its descendants now alive.
function TreeTicks(root) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'latin1');
    } catch (error) {
      continue;  // gone meanwhile
    }
    // The command name may hold spaces and parentheses: fields follow the last ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  let total = 0;
  for (const [pid, own] of ticks) {
    for (let at = pid; at > 1; at = parents.get(at)) {
      if (at === root) {
        total += own;
        break;
      }
      if (!parents.has(at)) break;
    }
  }
  return total;
}

// Cores the browser uses over the next given seconds.
async function Cores(pid, duration) {
  const before = TreeTicks(pid);
  const started = process.hrtime.bigint();
  await sleep(duration * 1000);
  const ticks = TreeTicks(pid) - before;
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  return ticks / kTicksPerSecond / elapsed;
}

function Median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// One load in a fresh context (no cache): what came over the wire, and when
// the first picture that is not black was shown.
async function Load(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  await client.send('Network.setCacheDisabled', {cacheDisabled: true});
  const urls = new Map();
  let sent = 0;
  client.on('Network.requestWillBeSent', (event) => urls.set(event.requestId, event.request.url));
  client.on('Network.loadingFinished', (event) => {
    sent += event.encodedDataLength;
  });
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('velmira-first-picture').length > 0,
                             {timeout: 10000});
  const firstPicture = await page.evaluate(
      () => performance.getEntriesByName('velmira-first-picture')[0].startTime);
  await page.evaluate(() => window.velmira.holdAtNextWait());  // the issue is all in
  await page.evaluate(() => window.velmira.goOn());
  await context.close();
  return {firstPicture, sent, urls: [...new Set(urls.values())]};
}

// The files a load fetched, each gzip-compressed at the highest level.
function GzipBytes(urls, base) {
  let total = 0;
  const files = [];
  for (const url of urls) {
    if (!url.startsWith(base)) continue;
    let name = decodeURIComponent(new URL(url).pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(site, name);
    if (!fs.existsSync(file)) continue;
    const bytes = zlib.gzipSync(fs.readFileSync(file), {level: 9}).length;
    files.push({name: name.slice(1), bytes});
    total += bytes;
  }
  return {total, files};
}

(async () => {
  const server = await StartServer(site);
  const {browser, pid, close} = await LaunchBrowser();
  try {
    const results = [];
    for (let i = 0; i < loads; ++i) results.push(await Load(browser, server.url));
    const gzip = GzipBytes(results[0].urls, server.url);
    const times = results.map((result) => result.firstPicture);
    const kb = (bytes) => (bytes / 1024).toFixed(1);
    console.log(`web page: ${results[0].urls.length} files, ${kb(results[0].sent)} KB sent, ` +
                `${kb(gzip.total)} KB gzip-compressed in all (target at most 150 KB)`);
    for (const file of gzip.files.sort((a, b) => b.bytes - a.bytes)) {
      console.log(`  ${file.name.padEnd(20)} ${kb(file.bytes).padStart(7)} KB gzip`);
    }
    console.log(`first picture after navigation, ${loads} loads: median ${Median(times).toFixed(0)} ms, ` +
                `min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)} ` +
                '(target at most 200 ms)');

    const blank = await browser.newPage();
    await blank.goto('about:blank');
    await sleep(2000);
    const baseline = await Cores(pid, seconds);
    await blank.close();

    const page = await browser.newPage();
    await page.goto(server.url);
    await page.evaluate(() => window.velmira.holdAtNextWait());
    await page.evaluate(() => window.velmira.goOn());
    await sleep(2000);  // the main menu's wave is running
    const idle = await Cores(pid, seconds);

    const other = await browser.newPage();
    await other.goto('about:blank');
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden);
    await sleep(2000);
    const hidden = await Cores(pid, seconds);

    console.log(`browser CPU, ${seconds} s each: about:blank ${baseline.toFixed(3)} cores; ` +
                `idle main menu ${idle.toFixed(3)} (${(idle - baseline).toFixed(3)} over ` +
                `about:blank, target at most 0.19); hidden tab ${hidden.toFixed(3)} ` +
                `(${(hidden - baseline).toFixed(3)} over about:blank, target at most 0.02)`);
  } finally {
    await close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
