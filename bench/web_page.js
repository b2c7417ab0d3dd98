// What the web page costs, measured in headless Chromium on a local server
// (scripts/serve_web.js, which sends the build's precompressed files): the
// bytes sent for a reader's first visit with the sample issue, all of them
// (the service worker's copy of the files too), the time from navigation to
// the first picture that is not black, and the CPU of the whole browser (its process tree, from /proc) while
// the main menu idles, while its tab is hidden, and while ?autostart=0's
// poster waits for its click (an archive's page may embed several), less the
// same browser showing about:blank; and a resume's first picture against a
// fresh start's.
//   node bench/web_page.js SITE_DIR [SECONDS] [LOADS]
'use strict';

const fs = require('fs');
const path = require('path');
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
const hasWorker = fs.existsSync(path.join(site, 'sw.js'));
// A reader's slower line: 9 Mbit/s both ways, 60 ms each way.
const kSlowLine = {latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8};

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

// Counts what server sends: every byte over its connections, headers too,
// and each answer (path, status, encoding, body bytes).
function CountSent(server) {
  let closedBytes = 0;
  const open = new Set();
  const answers = [];
  server.on('connection', (socket) => {
    open.add(socket);
    socket.on('close', () => {
      closedBytes += socket.bytesWritten;
      open.delete(socket);
    });
  });
  // One answer at a time on a connection: its bytes are what the socket
  // wrote meanwhile.
  server.on('request', (request, response) => {
    const start = request.socket.bytesWritten;
    response.on('finish', () => {
      const encoding = /^content-encoding: *(\S+)/im.exec(String(response._header || ''));
      answers.push({
        name: decodeURIComponent(new URL(request.url, 'http://host').pathname).slice(1) ||
              'index.html',
        status: response.statusCode, encoding: encoding ? encoding[1] : '',
        bytes: request.socket.bytesWritten - start});
    });
  });
  return {
    bytes: () => [...open].reduce((total, socket) => total + socket.bytesWritten, closedBytes),
    answers,
  };
}

// A first visit, in a fresh context (nothing kept): what the server sent
// for it, the service worker's copy of the files too, and when the first
// picture that is not black was shown.
async function Load(browser, url, sent, network = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (network) {
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions', {offline: false, ...network});
  }
  const bytesBefore = sent.bytes();
  const answersBefore = sent.answers.length;
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('velmira-first-picture').length > 0,
                             {timeout: 10000});
  const firstPicture = await page.evaluate(
      () => performance.getEntriesByName('velmira-first-picture')[0].startTime);
  await page.evaluate(() => window.velmira.holdAtNextWait());  // the issue is all in
  await page.evaluate(() => window.velmira.goOn());
  // The worker is active once it holds every file (a build without one: none).
  if (hasWorker) await page.evaluate(() => navigator.serviceWorker.ready);
  await context.close();
  return {firstPicture, bytes: sent.bytes() - bytesBefore,
          answers: sent.answers.slice(answersBefore)};
}

// A resume against a fresh start, the files cached either way: the first
// picture after a reload with the kept place of the sample's deepest page
// (TIM 2, page 4), as a 10-second reading leaves it and as a 10-hour one
// does (written as an older version kept it, every key group: its one
// replay is timed too), and with nothing kept. Also the kept text's size.
async function Resume(browser, url, count) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const nextWait = async () => {
    await page.evaluate(() => {
      window.nextWait = window.velmira.holdAtNextWait();
      window.velmira.goOn();
    });
    await page.evaluate(() => window.nextWait);
  };
  const firstPicture = async () => {
    await page.waitForFunction(
        () => performance.getEntriesByName('velmira-first-picture').length > 0, {timeout: 60000});
    return page.evaluate(() => {
      const at = (name) => performance.getEntriesByName(name)[0].startTime;
      return {picture: at('velmira-first-picture'), run: at('velmira-run')};
    });
  };
  await page.goto(url);
  await page.evaluate(() => window.velmira.holdAtNextWait());
  const way = ['Enter', 'ArrowDown', 'Enter', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowRight',
               'ArrowRight', 'ArrowRight'];
  for (const key of way) {
    await page.keyboard.press(key);
    await nextWait();
  }
  const [key, kept] = await page.evaluate(() => {
    const name = Object.keys(localStorage).find((k) => k.startsWith('velmira-reading:'));
    return [name, localStorage.getItem(name)];
  });
  if (!kept || !kept.includes('at tim:4')) throw new Error(`kept after the way: ${kept}`);
  // The median first picture, and of the time from the program's start to it.
  const reloads = async (text) => {
    const times = [];
    const running = [];
    for (let i = 0; i < count; ++i) {
      await page.evaluate((k, t) => (t ? localStorage.setItem(k, t) : localStorage.removeItem(k)),
                          key, text);
      await page.goto(url);  // not a reload: the address names the place now
      const {picture, run} = await firstPicture();
      times.push(picture);
      running.push(picture - run);
    }
    return {picture: Median(times), run: Median(running)};
  };
  const resumed = await reloads(kept);
  // Ten hours: a key group every 1.6 s, the menus walked and every article
  // read, then the way to the same page.
  const [down, up, enter, esc, right, left] = ['e050', 'e048', '1c', '1', 'e04d', 'e04b'];
  const read = (pages) => [enter, ...Array(pages).fill(right), ...Array(pages - 1).fill(left), esc];
  let walk = [enter, ...read(1), down, enter];
  for (let entry = 0; entry < 3; ++entry) walk = [...walk, ...read(4), down];
  walk = [...walk, enter, down, ...read(1), down, enter, up];
  let keys = [];
  while (keys.length + walk.length < 10 * 3600 / 1.6) keys = [...keys, ...walk];
  keys = [...keys, enter, down, enter, down, down, enter, right, right, right];
  const digest = kept.split('\n')[1];
  const history = ['velmira reading 1', digest, ...keys, ''].join('\n');
  await page.evaluate((k, t) => localStorage.setItem(k, t), key, history);
  await page.goto(url);
  const migrated = (await firstPicture()).picture;
  await page.waitForFunction((k) => localStorage.getItem(k).startsWith('velmira place'), {}, key);
  const afterLong = await page.evaluate((k) => localStorage.getItem(k), key);
  const resumedLong = await reloads(afterLong);
  const fresh = await reloads('');
  await context.close();
  return {fresh, resumed, resumedLong, migrated, kept, afterLong, historyLines: keys.length + 2};
}

(async () => {
  const server = await StartServer(site);
  const sent = CountSent(server.server);
  const {browser, pid, close} = await LaunchBrowser('chromium');
  try {
    const results = [];
    for (let i = 0; i < loads; ++i) results.push(await Load(browser, server.url, sent));
    const times = results.map((result) => result.firstPicture);
    const kb = (bytes) => (bytes / 1024).toFixed(1);
    const first = results[0];
    console.log(`web page, first visit: ${first.answers.length} requests, ${kb(first.bytes)} KB sent ` +
                'in all, headers and the service worker\'s copy included (target at most 150 KB)');
    for (const answer of first.answers) {
      console.log(`  ${answer.name.padEnd(22)} ${String(answer.status)} ${answer.encoding.padEnd(4)} ` +
                  `${kb(answer.bytes).padStart(7)} KB`);
    }
    console.log(`first picture after navigation, ${loads} loads: median ${Median(times).toFixed(0)} ms, ` +
                `min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)} ` +
                '(target at most 200 ms)');
    const slow = [];
    for (let i = 0; i < Math.min(loads, 5); ++i) {
      slow.push((await Load(browser, server.url, sent, kSlowLine)).firstPicture);
    }
    console.log(`first picture at 9 Mbit/s with 60 ms latency, ${slow.length} loads: median ` +
                `${Median(slow).toFixed(0)} ms, min ${Math.min(...slow).toFixed(0)}, ` +
                `max ${Math.max(...slow).toFixed(0)}`);

    const resume = await Resume(browser, server.url, loads);
    const verdict = ({picture}) => (picture <= resume.fresh.picture + 5
                                        ? 'ok, no later than a fresh start'
                                        : 'LATER THAN A FRESH START');
    const figure = (start) => `${start.picture.toFixed(0)} ms (${start.run.toFixed(0)} of them ` +
                              `from the program's start)`;
    console.log(`first picture after a reload, files cached, median of ${loads}: ` +
                `fresh ${figure(resume.fresh)}; resume at TIM 2 page 4 after a 10-second reading ` +
                `${figure(resume.resumed)}, ${verdict(resume.resumed)}; after a 10-hour one ` +
                `${figure(resume.resumedLong)}, ${verdict(resume.resumedLong)}`);
    console.log(`kept text ${resume.kept.length} bytes after 10 s, ${resume.afterLong.length} ` +
                `after 10 h${resume.kept === resume.afterLong ? ', the same' : ', DIFFERENT'} ` +
                `(target under 1024); the 10 hours as an older version kept them ` +
                `(${resume.historyLines} lines), replayed once: ${resume.migrated.toFixed(0)} ms`);

    const blank = await browser.newPage();
    await blank.goto('about:blank');
    await sleep(2000);
    const baseline = await Cores(pid, seconds);
    await blank.close();

    const page = await browser.newPage();
    // The rows the page puts on its canvas, and how often, for the bare page below.
    await page.evaluateOnNewDocument(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      window.benchPuts = {count: 0, first: 200, last: 0};
      CanvasRenderingContext2D.prototype.putImageData = function(...args) {
        if (window.benchPuts.counting) {
          window.benchPuts.count += 1;
          window.benchPuts.first = Math.min(window.benchPuts.first, args[4] || 0);
          window.benchPuts.last = Math.max(window.benchPuts.last, (args[4] || 0) + (args[6] || 200));
        }
        return put.apply(this, args);
      };
    });
    await page.goto(server.url);
    await page.evaluate(() => window.velmira.holdAtNextWait());
    await page.evaluate(() => window.velmira.goOn());
    await sleep(2000);  // the main menu's wave is running
    const framesBefore = await page.evaluate(() => new Promise((resolve) => {
      window.benchPuts.counting = true;
      let frames = 0;
      const started = performance.now();
      const count = () => {
        frames += 1;
        if (performance.now() - started < 3000) requestAnimationFrame(count);
        else resolve({frames, ...window.benchPuts});
      };
      requestAnimationFrame(count);
    }));
    const band = {first: framesBefore.first, count: framesBefore.last - framesBefore.first};
    const idle = await Cores(pid, seconds);
    const canvasSize = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return {width: box.width, height: box.height};
    });

    const other = await browser.newPage();
    await other.goto('about:blank');
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden);
    await sleep(2000);
    const hidden = await Cores(pid, seconds);

    await page.close();
    await other.close();

    // A bare page that puts the same band of a 320 x 200 canvas, of the same
    // size on the screen, once every animation frame: what any page showing
    // that motion costs.
    const bare = await browser.newPage();
    await bare.setContent(`<body style="margin:0;background:#000">
      <canvas width="320" height="200" style="width:${canvasSize.width}px;height:${canvasSize.height}px;
        image-rendering:pixelated"></canvas></body>`);
    await bare.evaluate((first, count) => {
      const context = document.querySelector('canvas').getContext('2d');
      const pixels = new ImageData(320, 200);
      const words = new Uint32Array(pixels.data.buffer);
      let phase = 0;
      const frame = () => {
        phase += 1;
        for (let y = first; y < first + count; ++y) {
          for (let x = 0; x < 320; ++x) words[y * 320 + x] = 0xFF000000 | ((x + y + phase) & 0xFF) << 8;
        }
        context.putImageData(pixels, 0, 0, 0, first, 320, count);
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    }, band.first, band.count);
    await sleep(2000);
    const bareIdle = await Cores(pid, seconds);
    await bare.close();

    const poster = await browser.newPage();
    await poster.goto(`${server.url}?autostart=0`);
    await poster.waitForFunction(() => !document.getElementById('start').hidden);
    await sleep(2000);
    const waiting = await Cores(pid, seconds);
    await poster.click('#start');
    await poster.evaluate(() => window.velmira.holdAtNextWait());
    const started = await poster.evaluate(() => window.velmira.running());

    console.log(`canvas puts while the main menu idles: ${framesBefore.count} in ` +
                `${framesBefore.frames} animation frames (rows ${band.first} to ` +
                `${band.first + band.count - 1}); a bare page putting that band each frame: ` +
                `${bareIdle.toFixed(3)} cores, the page ${(idle / bareIdle).toFixed(2)} times that ` +
                '(target at most 1.2)');
    console.log(`browser CPU, ${seconds} s each: about:blank ${baseline.toFixed(3)} cores; ` +
                `idle main menu ${idle.toFixed(3)} (${(idle - baseline).toFixed(3)} over ` +
                `about:blank, target at most 0.19); hidden tab ${hidden.toFixed(3)} ` +
                `(${(hidden - baseline).toFixed(3)} over about:blank, target at most 0.02); ` +
                `?autostart=0 before its click ${waiting.toFixed(3)} ` +
                `(${(waiting - baseline).toFixed(3)} over about:blank, target under 0.01), ` +
                `${started ? 'running after the click' : 'NOT running after the click'}`);
  } finally {
    await close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
