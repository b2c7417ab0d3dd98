// What the web page's tests share: the native program's runs that give the
// expected pictures, the sample issue and folders made from it, pages in
// headless Chromium, the comparisons, and the runner.
// Each test file (one for each of the page's jobs: input, issue, languages,
// controls, run, mirror, the page as a whole) is run alone:
//   node tests/web/NAME_test.js VELMIRA SITE_DIR
// VELMIRA is the native program (its --script runs give the expected
// pictures), SITE_DIR the built page (build/web). VELMIRA_WEB_TEST=TEXT runs
// only the tests whose names hold TEXT.
'use strict';

const assert = require('assert/strict');
const {spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {kEngine, LaunchBrowser, StartServer, WatchProblems, CanvasRgb, ReadPngRgb,
       PictureDifference} = require('./browser.js');

const [velmira, site] = process.argv.slice(2).map((file) => path.resolve(file));
if (!velmira || !site) {
  console.error(`usage: node ${path.relative(process.cwd(), process.argv[1])} VELMIRA SITE_DIR`);
  process.exit(64);
}
const sampleIssue = path.join(site, 'issue');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmira-web-test-'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const kTestSeconds = 60;
const kIssueFiles = ['file001.dat', 'file002.dat', 'mk2.vel', 'fif.vel', 'tim.vel', 'mnt.vel',
                     'lis.vel', 'zab.vel', 'dow.vel', 'odr.vel', 'now.vel'];

// Script key names and the browser's names of the same keys.
const kKeys = {up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight',
               enter: 'Enter', esc: 'Escape'};

// The native program's pictures after each wait for a key: before the first
// key, then after each of keys. Also gives its console output.
function NativeRun(name, issue, keys) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder);
  const lines = ['idle', 'shot 0.png'];
  keys.forEach((key, i) => lines.push(`key ${key}`, 'idle', `shot ${i + 1}.png`));
  fs.writeFileSync(path.join(folder, 'script.txt'), `${lines.join('\n')}\n`);
  const run = spawnSync(velmira, ['--script', 'script.txt', issue], {cwd: folder, maxBuffer: 64 << 20});
  const shots = [];
  for (let i = 0; i <= keys.length; ++i) {
    const file = path.join(folder, `${i}.png`);
    if (fs.existsSync(file)) shots.push(ReadPngRgb(file).rgb);
  }
  return {shots, stdout: run.stdout.toString('latin1'), stderr: run.stderr.toString(),
          status: run.status};
}

// Issue folders for the tests: the sample with upper-case names, and the
// sample without one article. Without the build's compressed copies.
function MakeIssue(name, rename, leaveOut) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder);
  for (const file of fs.readdirSync(sampleIssue)) {
    if (file !== leaveOut && !/\.(gz|br)$/.test(file)) {
      fs.copyFileSync(path.join(sampleIssue, file), path.join(folder, rename(file)));
    }
  }
  return folder;
}

// A new page that starts at the beginning, with no reading kept from an
// earlier test (they share the browser's storage).
async function NewPage(browser) {
  const page = await browser.newPage();
  // Not on the blank page a new tab opens at, whose storage Firefox refuses.
  await page.evaluateOnNewDocument(() => {
    if (location.protocol.startsWith('http')) localStorage.clear();
  });
  return page;
}

// A browser's languages as navigator.languages gives them to the page.
async function BrowserLanguages(page, languages) {
  await page.evaluateOnNewDocument((list) => {
    Object.defineProperty(Navigator.prototype, 'languages', {get: () => list});
    Object.defineProperty(Navigator.prototype, 'language', {get: () => list[0]});
  }, languages);
}

// A page that starts at the beginning unless keepReading (which also keeps
// the language chosen), in a browser of languages (English by default).
async function OpenPage(browser, url, viewport, keepReading = false, languages = ['en-US']) {
  const page = keepReading ? await browser.newPage() : await NewPage(browser);
  await BrowserLanguages(page, languages);
  if (viewport) await page.setViewport(viewport);
  const problems = WatchProblems(page);
  await page.goto(url);
  // Hold at the first wait for a key, which the test reads before any key.
  // The page's script has run by the load event; the intro takes longer.
  await page.evaluate(() => window.velmira.holdAtNextWait());
  return {page, problems};
}

// Compares the held picture with the native one.
async function ExpectPicture(page, expected, what) {
  const difference = PictureDifference(expected, await CanvasRgb(page));
  assert.equal(difference, '', `${what}: the canvas differs from the native picture`);
}

// Presses each key while the machine holds at a wait, lets it run to the
// next wait, and compares each picture with the native run's.
async function PressAndCompare(page, keys, native, press) {
  await ExpectPicture(page, native.shots[0], 'before the first key');
  for (let i = 0; i < keys.length; ++i) {
    await press(keys[i]);
    const last = i === keys.length - 1 && native.shots.length === keys.length;
    if (last) {
      // The program ends on this key: no wait follows.
      await page.evaluate(() => window.velmira.goOn());
      return;
    }
    await page.evaluate(() => {
      window.nextWait = window.velmira.holdAtNextWait();
      window.velmira.goOn();
    });
    await page.evaluate(() => window.nextWait);
    await ExpectPicture(page, native.shots[i + 1], `after key ${i + 1} (${keys[i]})`);
  }
}

const KeyboardPress = (page) => (key) => page.keyboard.press(kKeys[key]);

// Steps that each ask for some keys (a click, a tap, a wheel notch, a
// gamepad's button): after each, the machine goes on to one wait a key, and
// the picture must be the native run's after those keys.
async function AskAndCompare(page, steps, what) {
  const keys = steps.flatMap((step) => step.keys);
  const native = NativeRun(what, sampleIssue, keys);
  await ExpectPicture(page, native.shots[0], 'before the first step');
  let done = 0;
  for (const step of steps) {
    await step.act();
    for (let i = 0; i < step.keys.length; ++i) {
      await page.evaluate(() => {
        window.nextWait = window.velmira.holdAtNextWait();
        window.velmira.goOn();
      });
      await page.evaluate(() => window.nextWait);
    }
    done += step.keys.length;
    await ExpectPicture(page, native.shots[done], `${step.what} (after ${step.keys.join(' ')})`);
  }
}

// The page's point of pixel (x, y) of the 320 x 200 picture, at its middle.
async function PagePoint(page, x, y) {
  const box = await (await page.$('#screen')).boundingBox();
  return {x: box.x + (x + 0.5) * box.width / 320, y: box.y + (y + 0.5) * box.height / 200};
}
// Presses each key while the machine holds at a wait, and lets it run to the next.
async function PressKeys(page, keys) {
  for (const key of keys) {
    await page.keyboard.press(kKeys[key]);
    await page.evaluate(() => {
      window.nextWait = window.velmira.holdAtNextWait();
      window.velmira.goOn();
    });
    await page.evaluate(() => window.nextWait);
  }
}

// Resolves after the page's next two frames, once what a change lays out is drawn.
const NextFrames = (page) => page.evaluate(() => new Promise((resolve) =>
  requestAnimationFrame(() => requestAnimationFrame(resolve))));

function ExpectNoProblems(problems) {
  assert.deepEqual(problems, [], 'console errors, warnings or failed requests');
}

async function EndText(page) {
  await page.waitForFunction(() => window.velmira.ended(), {timeout: 10000});
  return page.evaluate(() => document.getElementById('console').textContent);
}

// The console's bytes as the page shows them: line ends as "\n".
const AsShown = (stdout) => stdout.replace(/\r\n/g, '\n');

// Lets the machine run to its next wait for a key, after a key or a click.
async function NextWait(page) {
  await page.evaluate(() => {
    window.nextWait = window.velmira.holdAtNextWait();
    window.velmira.goOn();
  });
  await page.evaluate(() => window.nextWait);
}

// The menu's list as a screen reader has it: its name, the options and the
// active one, with the live region's last words.
function HeardMenu(page) {
  return page.evaluate(() => {
    const list = document.getElementById('menu');
    const options = [...list.querySelectorAll('[role=option]')];
    const active = document.getElementById(list.getAttribute('aria-activedescendant'));
    return {
      name: document.getElementById(list.getAttribute('aria-labelledby')).textContent,
      options: options.map((option) => option.textContent),
      selected: options.filter((option) => option.ariaSelected === 'true')
                       .map((option) => option.textContent),
      active: active && active.getAttribute('role') === 'option' ? active.textContent : null,
      announced: document.getElementById('announce').textContent,
      title: document.title,
    };
  });
}

// axe-core's serious and critical violations on the page as it is.
async function SeriousViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) {
    // Evaluated through the debugging protocol: the page's CSP refuses a script tag.
    await page.evaluate(fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
  }
  const violations = await page.evaluate(async () => (await window.axe.run()).violations);
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
                   .map((v) => `${v.id}: ${v.nodes.map((node) => node.target.join(' ')).join(', ')}`);
}

// Rows 30 to 199 of the picture, below the title bar that waves on its own
// clock (a resumed reading may be at another phase of it).
async function ExpectPictureBelowTitle(page, expected, what) {
  const below = (rgb) => rgb.subarray(30 * 320 * 3);
  const difference = PictureDifference(below(expected), below(await CanvasRgb(page)));
  assert.equal(difference, '', `${what}: rows 30-199 differ from the native picture`);
}

const kMainEntries = ['ARTYKUŁY', 'HUMOR', 'OD REDAKCJI', 'NOWOŚCI', 'WYJŚCIE'];

// What Firefox, driven over WebDriver BiDi, does not offer the tests.
const kFirefoxLacks = {
  cdp: 'a CDP session',
  touch: 'touch emulation (hasTouch leaves maxTouchPoints 0)',
  'frame keys': 'key presses into a frame\'s element (they do not arrive)',
};

class Skipped extends Error {}

// A test, or the part of it, that needs one of kFirefoxLacks' features:
// in Firefox it is reported as skipped with the reason, not passed.
function Needs(...features) {
  if (kEngine !== 'firefox') return;
  throw new Skipped(`Firefox over WebDriver BiDi lacks ${features.map((feature) =>
    kFirefoxLacks[feature]).join(' and ')}`);
}

// Runs each of tests (name -> async function of the browser and the page's
// server), each in a time limit, and exits 0 when all passed.
function RunTests(tests) {
  const file = path.basename(process.argv[1]);
  (async () => {
    const server = await StartServer(site);
    const {browser, close} = await LaunchBrowser();
    const only = process.env.VELMIRA_WEB_TEST;
    let failed = 0;
    let skipped = 0;
    for (const [name, test] of Object.entries(tests)) {
      if (only && !name.includes(only)) continue;
      const started = Date.now();
      let timer = null;
      try {
        // A test that waits for something that never comes fails, not hangs.
        const timeout = new Promise((resolve, reject) => {
          timer = setTimeout(() => reject(new Error(`no result after ${kTestSeconds} s`)),
                             kTestSeconds * 1000);
        });
        const running = test(browser, server);
        running.catch(() => {});  // after a timeout it fails as its page closes
        await Promise.race([running, timeout]);
        console.log(`ok    ${name} (${Date.now() - started} ms)`);
      } catch (error) {
        if (error instanceof Skipped) {
          ++skipped;
          console.log(`skip  ${name}\n      ${error.message}`);
        } else {
          ++failed;
          console.log(`FAIL  ${name}\n      ${error.message.split('\n').join('\n      ')}`);
        }
      } finally {
        clearTimeout(timer);
      }
      for (const page of await browser.pages()) await page.close();
    }
    await close();
    await server.close();
    fs.rmSync(work, {recursive: true, force: true});
    const where = `${file} in ${kEngine}`;
    const skips = skipped > 0 ? `, ${skipped} skipped` : '';
    console.log(failed === 0 ? `${where}: all passed${skips}` : `${where}: ${failed} failed${skips}`);
    process.exit(failed === 0 ? 0 : 1);
  })().catch((error) => {
    console.error(error);
    process.exit(1);
  });
}

module.exports = {velmira, site, sampleIssue, work, sleep, kIssueFiles, kKeys, NativeRun,
                  MakeIssue, NewPage, BrowserLanguages, OpenPage, ExpectPicture, PressAndCompare,
                  KeyboardPress, AskAndCompare, PagePoint, PressKeys, NextFrames, ExpectNoProblems,
                  EndText, AsShown, NextWait, HeardMenu, SeriousViolations,
                  ExpectPictureBelowTitle, kMainEntries, Needs, RunTests};
