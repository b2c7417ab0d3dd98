// The web page in headless Chromium against the native program: the same
// keys give the same pictures, byte for byte, after each wait for a key, as
// do clicks, taps, the wheel and a gamepad; and the page's own parts (end
// screen, ?issue=, touch keys, swipes, a hidden tab) work with no console
// error or warning.
//   node tests/web/web_test.js VELMIRA SITE_DIR
// VELMIRA is the native program (its --script runs give the expected
// pictures), SITE_DIR the built page (build/web).
'use strict';

const assert = require('assert/strict');
const {spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {LaunchBrowser, StartServer, WatchProblems, CanvasRgb, ReadPngRgb,
       PictureDifference} = require('./browser.js');

const [velmira, site] = process.argv.slice(2).map((file) => path.resolve(file));
if (!velmira || !site) {
  console.error('usage: node tests/web/web_test.js VELMIRA SITE_DIR');
  process.exit(64);
}
const sampleIssue = path.join(site, 'issue');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmira-web-test-'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const kTestSeconds = 60;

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
  const run = spawnSync(velmira, ['--script', 'script.txt', issue], {cwd: folder});
  const shots = [];
  for (let i = 0; i <= keys.length; ++i) {
    const file = path.join(folder, `${i}.png`);
    if (fs.existsSync(file)) shots.push(ReadPngRgb(file).rgb);
  }
  return {shots, stdout: run.stdout.toString('latin1'), stderr: run.stderr.toString(),
          status: run.status};
}

// Issue folders for the tests: the sample with upper-case names, and the
// sample without one article.
function MakeIssue(name, rename, leaveOut) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder);
  for (const file of fs.readdirSync(sampleIssue)) {
    if (file !== leaveOut) fs.copyFileSync(path.join(sampleIssue, file), path.join(folder, rename(file)));
  }
  return folder;
}

// A new page that starts at the beginning, with no reading kept from an
// earlier test (they share the browser's storage).
async function NewPage(browser) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => localStorage.clear());
  return page;
}

// A page that starts at the beginning unless keepReading.
async function OpenPage(browser, url, viewport, keepReading = false) {
  const page = keepReading ? await browser.newPage() : await NewPage(browser);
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
    await page.addScriptTag({path: require.resolve('axe-core/axe.min.js')});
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

const tests = {
  async 'screen readers: the menu as a list following keys and pointer, page turns announced'(
      browser, server) {
    const {page, problems} = await OpenPage(browser, server.url);
    assert.equal(await page.evaluate(() => document.querySelector('h1').textContent), 'Velmira #1');
    assert.deepEqual(await HeardMenu(page), {
      name: 'MENU GŁÓWNE', options: kMainEntries, selected: ['ARTYKUŁY'], active: 'ARTYKUŁY',
      announced: 'MENU GŁÓWNE: ARTYKUŁY, 1 z 5', title: 'Velmira #1 — MENU GŁÓWNE'});
    await page.keyboard.press('ArrowDown');
    await NextWait(page);
    let heard = await HeardMenu(page);
    assert.deepEqual([heard.selected, heard.active, heard.announced],
                     [['HUMOR'], 'HUMOR', 'HUMOR, 2 z 5'], 'after Down');
    // A click on the picture's entry 1 opens ARTYKUŁY (Up, then Enter).
    const point = await PagePoint(page, 85, 90);
    await page.mouse.click(point.x, point.y);
    await NextWait(page);
    await NextWait(page);
    heard = await HeardMenu(page);
    assert.deepEqual([heard.name, heard.options, heard.active, heard.title],
                     ['ARTYKUŁY', ['MIEJSCE NA TWÓJ ARTYKUŁ', 'RECENZJE GIER', 'LISTA PRZEBOJÓW',
                                   'WYJŚCIE'], 'MIEJSCE NA TWÓJ ARTYKUŁ', 'Velmira #1 — ARTYKUŁY'],
                     'after a click on ARTYKUŁY');
    assert.equal(heard.announced, 'ARTYKUŁY: MIEJSCE NA TWÓJ ARTYKUŁ, 1 z 4');
    // Back in the main menu, to OD REDAKCJI (three pages): each page turn is
    // announced and the text panel shows the page on the screen.
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowDown', 'ArrowDown',
                       'Enter']) {
      await page.keyboard.press(key);
      await NextWait(page);
    }
    const panel = () => page.evaluate(() => ({
      heading: document.getElementById('article-title').textContent,
      lines: document.getElementById('article-text').textContent.split('\n'),
      announced: document.getElementById('announce').textContent,
      listHidden: document.getElementById('menu').hidden,
    }));
    const source = fs.readFileSync(path.join(__dirname, '../../issue/articles/odr.txt'), 'utf8');
    const first = await panel();
    assert.equal(first.heading, 'OD REDAKCJI');
    assert.equal(first.announced, 'OD REDAKCJI, strona 1 z 3');
    assert.equal(first.lines[0], source.split('\n')[0].toUpperCase());
    assert.ok(first.listHidden, 'no menu list in an article');
    assert.equal(first.lines.length, 20, 'one page of 20 lines');
    await page.keyboard.press('ArrowRight');
    await NextWait(page);
    const second = await panel();
    assert.equal(second.announced, 'strona 2 z 3');
    assert.equal(await page.title(), 'Velmira #1 — OD REDAKCJI, strona 2/3');
    assert.notDeepEqual(second.lines, first.lines, 'the panel follows the page turn');
    await page.keyboard.press('ArrowLeft');
    await NextWait(page);
    assert.deepEqual(await panel(), {...first, announced: 'strona 1 z 3'});
    await page.keyboard.press('Escape');
    await NextWait(page);
    heard = await HeardMenu(page);
    assert.deepEqual([heard.name, heard.active], ['MENU GŁÓWNE', 'OD REDAKCJI']);
    ExpectNoProblems(problems);
  },

  async 'focus: a ring on the canvas, no hidden tab stop, keys back to the canvas'(browser, server) {
    const {page, problems} = await OpenPage(browser, server.url);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    assert.notEqual(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle),
                    'none', 'the focused canvas shows a ring');
    // Every Tab stop is a visible element, the hidden text panel none.
    const stops = [];
    for (let i = 0; i < 8; ++i) {
      await page.keyboard.press('Tab');
      stops.push(await page.evaluate(() => {
        const element = document.activeElement;
        const box = element.getBoundingClientRect();
        return {id: element.id || element.tagName, visible: box.width > 2 && box.height > 2};
      }));
    }
    assert.deepEqual(stops.filter((stop) => !stop.visible), [], 'invisible tab stops');
    assert.ok(!stops.some((stop) => ['article', 'article-text', 'menu'].includes(stop.id)));
    // The text button pressed from the keyboard: the panel shows, and the
    // arrows reach the program again.
    await page.focus('#text-toggle');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await page.keyboard.press('ArrowDown');
    await NextWait(page);
    assert.equal((await HeardMenu(page)).active, 'HUMOR');
    // The list itself, focused, takes the arrows to the program; a click on
    // an option opens it.
    await page.focus('#menu');
    await page.keyboard.press('ArrowDown');
    await NextWait(page);
    assert.equal((await HeardMenu(page)).active, 'OD REDAKCJI');
    await page.click('#menu-entry-1');
    await NextWait(page);
    await NextWait(page);
    await NextWait(page);
    assert.equal((await HeardMenu(page)).name, 'ARTYKUŁY');
    ExpectNoProblems(problems);
  },

  async 'resume: a second visit opens at the last page, then at the last menu entry'(
      browser, server) {
    const keys = ['down', 'down', 'enter', 'right'];
    const native = NativeRun('resume', sampleIssue, [...keys, 'esc', 'down']);
    const first = await OpenPage(browser, server.url);
    await PressAndCompare(first.page, keys, {shots: native.shots.slice(0, 5)},
                          KeyboardPress(first.page));
    ExpectNoProblems(first.problems);
    await first.page.close();

    const second = await OpenPage(browser, server.url, null, true);
    assert.equal(await second.page.title(), 'Velmira #1 — OD REDAKCJI, strona 2/3');
    await ExpectPictureBelowTitle(second.page, native.shots[4], 'the second visit');
    // The reading goes on from there: Esc, Down, and the next visit is at NOWOŚCI.
    for (const key of ['esc', 'down']) {
      await second.page.keyboard.press(kKeys[key]);
      await NextWait(second.page);
    }
    ExpectNoProblems(second.problems);
    await second.page.close();
    const third = await OpenPage(browser, server.url, null, true);
    await ExpectPictureBelowTitle(third.page, native.shots[6], 'the third visit');
    assert.equal((await HeardMenu(third.page)).active, 'NOWOŚCI');

    // "From the beginning" starts afresh, and so does the next visit.
    await third.page.evaluate(() => {
      window.firstWait = window.velmira.holdAtNextWait();
    });
    await third.page.click('#from-start');
    await third.page.evaluate(() => window.firstWait);
    await ExpectPicture(third.page, native.shots[0], 'from the beginning');
    assert.equal(await third.page.evaluate(() => document.activeElement.id), 'screen');
    ExpectNoProblems(third.problems);
    await third.page.close();
    const fourth = await OpenPage(browser, server.url, null, true);
    await ExpectPicture(fourth.page, native.shots[0], 'the visit after from the beginning');
    ExpectNoProblems(fourth.problems);
  },

  async 'axe: no serious or critical violation in a menu, an article and the end screen'(
      browser, server) {
    const phone = {width: 390, height: 844, isMobile: true, hasTouch: true};
    for (const [size, viewport] of [['desktop', {width: 1280, height: 800}], ['phone', phone]]) {
      const {page, problems} = await OpenPage(browser, server.url, viewport);
      await page.click('#text-toggle');
      const found = {menu: await SeriousViolations(page)};
      for (const key of ['ArrowDown', 'ArrowDown', 'Enter']) {
        await page.keyboard.press(key);
        await NextWait(page);
      }
      assert.ok(await page.evaluate(() => window.velmira.inArticle()));
      found.article = await SeriousViolations(page);
      for (const key of ['Escape', 'ArrowDown', 'ArrowDown']) {
        await page.keyboard.press(key);
        await NextWait(page);
      }
      await page.keyboard.press('Enter');
      await page.evaluate(() => window.velmira.goOn());
      await EndText(page);
      found.end = await SeriousViolations(page);
      assert.deepEqual(found, {menu: [], article: [], end: []}, `at ${size} size`);
      ExpectNoProblems(problems);
      await page.close();
    }
  },

  async 'menus: moving, opening a section menu, leaving it'(browser, server) {
    const keys = ['down', 'enter', 'down', 'down', 'up', 'down', 'enter', 'up', 'up', 'down'];
    const native = NativeRun('menus', sampleIssue, keys);
    const {page, problems} = await OpenPage(browser, server.url);
    await PressAndCompare(page, keys, native, KeyboardPress(page));
    assert.ok(await page.evaluate(() => document.getElementById('problems').hidden),
              'the sample issue has no problems to name');
    ExpectNoProblems(problems);
  },

  async 'article: opening, page turns both ways, back to the menu'(browser, server) {
    const keys = ['down', 'enter', 'down', 'enter', 'right', 'right', 'left', 'right', 'right',
                  'right', 'left', 'esc'];
    const native = NativeRun('article', sampleIssue, keys);
    const {page, problems} = await OpenPage(browser, server.url);
    await PressAndCompare(page, keys.slice(0, 4), native, KeyboardPress(page));
    const text = await page.evaluate(() => document.getElementById('article-text').textContent);
    const source = fs.readFileSync(path.join(__dirname, '../../issue/articles/dow.txt'), 'utf8');
    assert.equal(text.split('\n')[0], source.split('\n')[0].toUpperCase(),
                 'the article text begins with the article\'s first line');
    assert.ok(await page.evaluate(() => window.velmira.inArticle()));
    const rest = {shots: native.shots.slice(4)};
    await PressAndCompare(page, keys.slice(4), rest, KeyboardPress(page));
    assert.ok(!(await page.evaluate(() => window.velmira.inArticle())), 'the article closed');
    ExpectNoProblems(problems);
  },

  async 'exit entry: end screen with the console text, then a new start'(browser, server) {
    const keys = ['down', 'down', 'down', 'down', 'enter'];
    const native = NativeRun('exit', sampleIssue, keys);
    assert.equal(native.status, 0);
    assert.equal(native.shots.length, keys.length, 'the native run ends on the last key');
    const {page, problems} = await OpenPage(browser, server.url);
    await PressAndCompare(page, keys, native, KeyboardPress(page));
    assert.equal(await EndText(page), AsShown(native.stdout));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
    await page.evaluate(() => {
      window.firstWait = window.velmira.holdAtNextWait();
    });
    await page.click('#again');
    await page.evaluate(() => window.firstWait);
    await ExpectPicture(page, native.shots[0], 'after starting again');
    ExpectNoProblems(problems);
  },

  async '?issue= reads a folder of another server with upper-case names'(browser, server) {
    const upper = MakeIssue('upper', (name) => name.toUpperCase());
    const other = await StartServer(upper, true);
    try {
      const keys = ['down', 'enter', 'down', 'enter', 'right'];
      const native = NativeRun('upper-native', upper, keys);
      const {page, problems} = await OpenPage(browser,
                                              `${server.url}?issue=${encodeURIComponent(other.url)}`);
      await PressAndCompare(page, keys, native, KeyboardPress(page));
      // Each lower-case name is tried first and missing there (404).
      const notFound = problems.filter((line) => /^HTTP 404|status of 404/.test(line));
      assert.ok(notFound.length > 0);
      ExpectNoProblems(problems.filter((line) => !notFound.includes(line) &&
                                                 !/404 \(Not Found\)/.test(line)));
    } finally {
      await other.close();
    }
  },

  async 'a missing article ends with the runtime error the native program reports'(browser, server) {
    const issue = MakeIssue('missing', (name) => name, 'dow.vel');
    const other = await StartServer(issue, true);
    try {
      const keys = ['down', 'enter', 'down', 'enter'];
      const native = NativeRun('missing-native', issue, keys);
      assert.equal(native.status, 2);
      const {page, problems} = await OpenPage(browser,
                                              `${server.url}?issue=${encodeURIComponent(other.url)}`);
      await PressAndCompare(page, keys, native, KeyboardPress(page));
      const shown = await EndText(page);
      assert.ok(shown.startsWith(AsShown(native.stdout)), `end screen: ${shown}`);
      // The native program's lines on standard error (the issue's problems,
      // then what the runtime error was) name the folder as the page names it.
      const pageText = `${await page.evaluate(() => document.getElementById('problems').textContent)}\n${shown}`;
      const lines = native.stderr.split('\n').filter((text) => text);
      assert.equal(lines.length, 2, native.stderr);
      for (const line of lines) {
        const inPageWords = line.split(issue).join(other.url.replace(/\/$/, ''));
        assert.ok(pageText.includes(inPageWords), `the page says "${inPageWords}": ${pageText}`);
      }
      assert.ok(!(await page.evaluate(() => window.velmira.inArticle())));
      ExpectNoProblems(problems.filter((line) => !/404/.test(line)));
    } finally {
      await other.close();
    }
  },

  async 'a folder without the issue\'s files is named as no issue, and nothing runs'(browser, server) {
    const empty = path.join(work, 'empty');
    fs.mkdirSync(empty);
    const native = spawnSync(velmira, [empty]);
    const other = await StartServer(empty, true);
    try {
      const page = await NewPage(browser);
      await page.goto(`${server.url}?issue=${encodeURIComponent(other.url)}`);
      await page.waitForFunction(() => !document.getElementById('problems').hidden);
      const shown = await page.evaluate(() => document.getElementById('problems').textContent);
      const expected = native.stderr.toString().trim().split(empty).join(other.url.replace(/\/$/, ''));
      assert.equal(shown, expected);
      assert.ok(!(await page.evaluate(() => window.velmira.running())));
    } finally {
      await other.close();
    }
  },

  async 'touch screen: keys visible in both orientations, taps and swipes'(browser, server) {
    for (const viewport of [{width: 390, height: 844}, {width: 844, height: 390}]) {
      const page = await NewPage(browser);
      await page.setViewport({...viewport, isMobile: true, hasTouch: true});
      await page.goto(server.url);
      const boxes = await page.evaluate(() => [...document.querySelectorAll(
          '#screen, #touch-keys button, #controls button:not([hidden])')].map((element) => {
        const box = element.getBoundingClientRect();
        return {id: element.id || element.textContent, left: box.left, top: box.top,
                right: box.right, bottom: box.bottom, width: box.width, height: box.height};
      }));
      for (const box of boxes) {
        assert.ok(box.width > 0 && box.left >= 0 && box.top >= 0 && box.right <= viewport.width &&
                  box.bottom <= viewport.height, `${box.id} in the ${viewport.width} x ` +
                  `${viewport.height} viewport: ${JSON.stringify(box)}`);
      }
      for (const box of boxes.filter((item) => item.id !== 'screen' && /[↑↓←→]|Enter|Esc/.test(item.id))) {
        assert.ok(box.width >= 44 && box.height >= 44, `${box.id} is large enough for a thumb`);
      }
      await page.close();
    }

    const keys = ['down', 'enter', 'down', 'enter', 'right', 'left', 'esc'];
    const native = NativeRun('touch', sampleIssue, keys);
    const {page, problems} = await OpenPage(browser, server.url,
                                            {width: 390, height: 844, isMobile: true, hasTouch: true});
    const scanCodes = {down: 0xE050, enter: 0x1C, esc: 0x01};
    const canvas = await page.$('#screen');
    const box = await canvas.boundingBox();
    const swipe = async (dx) => {
      const y = box.y + box.height / 2;
      await page.touchscreen.touchStart(box.x + box.width / 2, y);
      await page.touchscreen.touchMove(box.x + box.width / 2 + dx / 2, y);
      await page.touchscreen.touchMove(box.x + box.width / 2 + dx, y);
      await page.touchscreen.touchEnd();
    };
    await PressAndCompare(page, keys, native, async (key) => {
      if (key === 'right') await swipe(-120);       // a swipe to the left: the next page
      else if (key === 'left') await swipe(120);
      else await page.tap(`#touch-keys button[data-scan="${scanCodes[key]}"]`);
    });
    ExpectNoProblems(problems);
  },

  async 'mouse: a click on an entry opens it, wheel, thirds and the right button'(browser, server) {
    const {page, problems} = await OpenPage(browser, server.url);
    const click = (x, y, options = {}) => async () => {
      const at = await PagePoint(page, x, y);
      await page.mouse.click(at.x, at.y, options);
    };
    const wheel = (deltaY) => async () => {
      const at = await PagePoint(page, 160, 100);
      await page.mouse.move(at.x, at.y);
      await page.mouse.wheel({deltaY});
    };
    // The points are the middles of the entries.
    await AskAndCompare(page, [
      {what: 'main entry 2', act: click(68, 110), keys: ['down', 'enter']},
      {what: 'its entry 2, an article', act: click(85, 118), keys: ['down', 'enter']},
      {what: 'the right third', act: click(280, 100), keys: ['right']},
      {what: 'the middle third', act: click(160, 100), keys: []},
      {what: 'the left third', act: click(20, 100), keys: ['left']},
      {what: 'the wheel towards the reader', act: wheel(100), keys: ['right']},
      {what: 'the wheel away', act: wheel(-100), keys: ['left']},
      {what: 'the right button in an article', act: click(160, 100, {button: 'right'}),
       keys: ['esc']},
      {what: 'the back button in a menu', act: click(160, 100, {button: 'back'}),
       keys: ['down', 'enter']},
      {what: 'main entry 1 above the highlight', act: click(76, 88), keys: ['up', 'enter']},
      {what: 'the wheel in a menu', act: wheel(100), keys: ['down']},
      {what: 'beside every entry', act: click(300, 190), keys: []},
    ], 'mouse');
    // The pointer hides over the picture after resting 2 s, and shows as it moves.
    const resting = () => page.evaluate(() =>
      document.getElementById('screen').classList.contains('resting'));
    const at = await PagePoint(page, 100, 100);
    await page.mouse.move(at.x, at.y);
    assert.ok(!(await resting()), 'the pointer shows as it moves');
    await sleep(2300);
    assert.ok(await resting(), 'the pointer hides after resting 2 s');
    await page.mouse.move(at.x + 5, at.y);
    assert.ok(!(await resting()), 'the pointer shows again when it moves');
    ExpectNoProblems(problems);
  },

  async 'taps on entries and a stubbed gamepad walk the menus'(browser, server) {
    const page = await NewPage(browser);
    await page.setViewport({width: 390, height: 844, isMobile: true, hasTouch: true});
    // One standard gamepad whose buttons and stick the test sets.
    await page.evaluateOnNewDocument(() => {
      const buttons = Array.from({length: 17}, () => ({pressed: false, value: 0}));
      window.testPad = {connected: true, index: 0, mapping: 'standard', buttons,
                        axes: [0, 0, 0, 0]};
      navigator.getGamepads = () => window.testPad.plugged ? [window.testPad] : [];
    });
    const problems = WatchProblems(page);
    await page.goto(server.url);
    await page.evaluate(() => window.velmira.holdAtNextWait());
    const tap = (x, y) => async () => {
      const at = await PagePoint(page, x, y);
      await page.touchscreen.tap(at.x, at.y);
    };
    const frames = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(
        () => requestAnimationFrame(() => requestAnimationFrame(resolve)))));
    // Pressed for a few frames, then let go; the machine holds meanwhile.
    const pad = (set, unset) => async () => {
      await page.evaluate(set);
      await frames();
      await page.evaluate(unset);
      await frames();
    };
    const press = (index) => async () => {
      await page.evaluate((i) => { window.testPad.buttons[i].pressed = true; }, index);
      await frames();
      await page.evaluate((i) => { window.testPad.buttons[i].pressed = false; }, index);
      await frames();
    };
    const stickDown = pad(() => { window.testPad.axes[1] = 1; },
                          () => { window.testPad.axes[1] = 0; });
    await AskAndCompare(page, [
      {what: 'a tap on main entry 2', act: tap(68, 110), keys: ['down', 'enter']},
      {what: 'a tap on its leave entry', act: tap(112, 188), keys: ['down', 'down', 'enter']},
      {what: 'the gamepad plugged in, its D-pad up', act: async () => {
        await page.evaluate(() => {
          window.testPad.plugged = true;
          window.dispatchEvent(new Event('gamepadconnected'));
        });
        await press(12)();
      }, keys: ['up']},
      {what: 'A opens the entry', act: press(0), keys: ['enter']},
      {what: 'the stick moves down', act: stickDown, keys: ['down']},
      {what: 'A opens the game reviews', act: press(0), keys: ['enter']},
      {what: 'D-pad down', act: press(13), keys: ['down']},
      {what: 'A opens the review', act: press(0), keys: ['enter']},
      {what: 'the right shoulder turns the page on', act: press(5), keys: ['right']},
      {what: 'the left shoulder turns it back', act: press(4), keys: ['left']},
      {what: 'B leaves the article', act: press(1), keys: ['esc']},
      {what: 'B leaves the menu by its last entry', act: press(1),
       keys: ['down', 'down', 'enter']},
      {what: 'unplugged, its buttons do nothing', act: async () => {
        await page.evaluate(() => { window.testPad.plugged = false; });
        await press(13)();
      }, keys: []},
    ], 'taps-gamepad');
    ExpectNoProblems(problems);
  },

  async 'controls: screenshot files as F12 names them, text toggle, fullscreen, open issue'(browser, server) {
    const keys = ['down', 'enter', 'down', 'enter'];
    const native = NativeRun('controls', sampleIssue, keys);
    const {page, problems} = await OpenPage(browser, server.url);
    const downloads = path.join(work, 'downloads');
    fs.mkdirSync(downloads);
    const client = await page.createCDPSession();
    await client.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    await PressAndCompare(page, keys, native, KeyboardPress(page));

    // The 320 x 200 picture exactly as the native program's shot, and the
    // 4:3 copy with each pixel 4 wide and 4.8 tall, as the window saves them.
    await page.click('#screenshot');
    const names = ['velmira-0001.png', 'velmira-0001-4x3.png'];
    const saved = () => names.every((name) => fs.existsSync(path.join(downloads, name)));
    for (let tries = 0; tries < 300 && !saved(); ++tries) await sleep(50);
    assert.deepEqual(fs.readdirSync(downloads).sort(), [...names].sort());
    const shot = ReadPngRgb(path.join(downloads, names[0]));
    assert.equal(PictureDifference(native.shots[keys.length], shot.rgb), '');
    const wide = ReadPngRgb(path.join(downloads, names[1]));
    assert.deepEqual([wide.width, wide.height], [1280, 960]);
    for (let y = 0; y < 960; ++y) {
      const row = Math.floor((2 * y + 1) * 200 / 1920);
      for (let x = 0; x < 1280; ++x) {
        const at = (y * 1280 + x) * 3;
        const from = (row * 320 + (x >> 2)) * 3;
        if (wide.rgb.compare(shot.rgb, from, from + 3, at, at + 3) !== 0) {
          assert.fail(`4:3 copy: pixel (${x}, ${y}) is not pixel (${x >> 2}, ${row})`);
        }
      }
    }
    // After a click the keys go to the program again.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');

    // The article's text, shown and hidden by the toggle.
    const textShown = () => page.evaluate(() => {
      const box = document.getElementById('article').getBoundingClientRect();
      return box.width > 100 && box.height > 100;
    });
    assert.ok(!(await textShown()));
    await page.click('#text-toggle');
    assert.ok(await textShown());
    assert.equal(await page.evaluate(() => document.getElementById('text-toggle').ariaPressed), 'true');
    await page.click('#text-toggle');
    assert.ok(!(await textShown()));

    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement === null);

    // Files chosen, with names in upper case and one article missing: the
    // program starts again on them and the page names what is missing.
    const issue = MakeIssue('chosen', (name) => name.toUpperCase(), 'now.vel');
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-files')]);
    await page.evaluate(() => {
      window.firstWait = window.velmira.holdAtNextWait();
    });
    await chooser.accept(fs.readdirSync(issue).map((name) => path.join(issue, name)));
    await page.evaluate(() => window.firstWait);
    await ExpectPicture(page, native.shots[0], 'the chosen issue at its first wait');
    assert.equal(await page.evaluate(() => document.getElementById('problems').textContent),
                 'velmira: the chosen files/now.vel: missing');
    ExpectNoProblems(problems);
  },

  async 'a hidden tab runs nothing and goes on at the machine\'s pace when shown'(browser, server) {
    const {page, problems} = await OpenPage(browser, server.url);
    await page.evaluate(() => window.velmira.goOn());
    await sleep(300);
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden);
    const hidden = await page.evaluate(() => window.velmira.emulatedMilliseconds());
    await sleep(1500);
    const stillHidden = await page.evaluate(() => window.velmira.emulatedMilliseconds());
    assert.ok(stillHidden - hidden < 50, `ran ${stillHidden - hidden} ms of emulated time hidden`);
    await page.bringToFront();
    await page.waitForFunction(() => !document.hidden);
    const shown = await page.evaluate(() => window.velmira.emulatedMilliseconds());
    await sleep(1000);
    const later = await page.evaluate(() => window.velmira.emulatedMilliseconds());
    // At the machine's pace, not racing to make up the hidden time.
    assert.ok(later - shown > 500 && later - shown < 1300,
              `${later - shown} ms of emulated time in 1 s after the tab came back`);
    await other.close();
    ExpectNoProblems(problems);
  },
};

(async () => {
  const server = await StartServer(site);
  const {browser, close} = await LaunchBrowser();
  const only = process.env.VELMIRA_WEB_TEST;
  let failed = 0;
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
      ++failed;
      console.log(`FAIL  ${name}\n      ${error.message.split('\n').join('\n      ')}`);
    } finally {
      clearTimeout(timer);
    }
    for (const page of await browser.pages()) await page.close();
  }
  await close();
  await server.close();
  fs.rmSync(work, {recursive: true, force: true});
  console.log(failed === 0 ? 'web page tests: all passed' : `web page tests: ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
