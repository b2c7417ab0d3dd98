// The web page in headless Chromium against the native program: the same
// keys give the same pictures, byte for byte, after each wait for a key, as
// do clicks, taps, the wheel and a gamepad; and the page's own parts (end
// screen, ?issue=, touch keys, swipes, a hidden tab, English and Polish)
// work with no console error or warning.
//   node tests/web/web_test.js VELMIRA SITE_DIR
// VELMIRA is the native program (its --script runs give the expected
// pictures), SITE_DIR the built page (build/web).
'use strict';

const assert = require('assert/strict');
const {spawn, spawnSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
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
  await page.evaluateOnNewDocument(() => localStorage.clear());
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

  async 'languages: a Polish browser gets both sides of the page in Polish, the switch changes them at once'(
      browser, server) {
    // An issue without DOWCIPY (its opening ends in a runtime error) and
    // with bytes past the last record of three articles: 1, 3 and 12, one
    // for each Polish plural form.
    const issue = MakeIssue('languages', (name) => name, 'dow.vel');
    for (const [name, extra] of [['tim.vel', 1], ['mk2.vel', 3], ['fif.vel', 12]]) {
      fs.appendFileSync(path.join(issue, name), Buffer.alloc(extra, 32));
    }
    const other = await StartServer(issue, true);
    const url = `${server.url}?issue=${encodeURIComponent(other.url)}`;
    const at = other.url.replace(/\/$/, '');
    const shown = () => page.evaluate(() => {
      const text = (id) => document.getElementById(id).textContent;
      const language = document.getElementById('language');
      return {lang: document.documentElement.lang, fullscreen: text('fullscreen'),
              fromStart: text('from-start'), speed: text('speed-label'),
              canvas: document.getElementById('screen').getAttribute('aria-label'),
              problems: text('problems'), end: text('console'), again: text('again'),
              endTitle: text('end-title'),
              switchTo: [language.textContent, language.lang, language.hidden]};
    });
    const {page, problems} = await OpenPage(browser, url, null, false, ['pl-PL', 'pl', 'en']);
    try {
      await page.waitForFunction(() => !document.getElementById('problems').hidden);
      let now = await shown();
      // Polish is in effect (its catalogue arrived), or nothing below means anything.
      assert.deepEqual([now.lang, now.fullscreen], ['pl', 'Pełny ekran'], 'the Polish page');
      assert.deepEqual([now.fromStart, now.speed, now.switchTo],
                       ['Od początku', 'Tempo', ['EN', 'en', false]]);
      assert.ok(now.canvas.startsWith('Ekran magazynu:'), now.canvas);
      for (const line of [`velmira: ${at}/dow.vel: brak pliku`,
                          `velmira: ${at}/tim.vel: 1 bajt za ostatnim pełnym rekordem`,
                          `velmira: ${at}/mk2.vel: 3 bajty za ostatnim pełnym rekordem`,
                          `velmira: ${at}/fif.vel: 12 bajtów za ostatnim pełnym rekordem`]) {
        assert.ok(now.problems.includes(line), `"${line}" in: ${now.problems}`);
      }
      // DOWCIPY, in HUMOR: the end screen with the host's line about the error.
      for (const key of ['ArrowDown', 'Enter', 'ArrowDown']) {
        await page.keyboard.press(key);
        await NextWait(page);
      }
      await page.keyboard.press('Enter');
      await page.evaluate(() => window.velmira.goOn());
      await EndText(page);
      now = await shown();
      assert.deepEqual([now.endTitle, now.again], ['Program się zakończył', 'Uruchom ponownie']);
      assert.match(now.end, /velmira: nie można otworzyć „DOW\.VEL” w .*: nie ma takiego pliku \(błąd wykonania 2\)/i);
      assert.deepEqual(await SeriousViolations(page), [], 'axe on the Polish end screen');

      // The switch: English at once, without a reload, the C++ side's words too.
      await page.evaluate(() => { window.notReloaded = true; });
      await page.click('#language');
      await page.waitForFunction(() => document.documentElement.lang === 'en');
      now = await shown();
      assert.ok(await page.evaluate(() => window.notReloaded), 'the page was not reloaded');
      assert.deepEqual([now.fullscreen, now.fromStart, now.speed, now.endTitle, now.again, now.switchTo],
                       ['Fullscreen', 'From the beginning', 'Speed', 'The program has ended',
                        'Start again', ['PL', 'pl', false]]);
      for (const line of [`velmira: ${at}/dow.vel: missing`,
                          `velmira: ${at}/tim.vel: 1 byte after the last whole record`,
                          `velmira: ${at}/fif.vel: 12 bytes after the last whole record`]) {
        assert.ok(now.problems.includes(line), `"${line}" in: ${now.problems}`);
      }
      assert.match(now.end, /velmira: cannot open 'DOW\.VEL' in .*: no such file \(runtime error 2\)/i);
      assert.deepEqual(await SeriousViolations(page), [], 'axe on the English end screen');
      await page.click('#language');
      await page.waitForFunction(() => document.documentElement.lang === 'pl');
      assert.equal((await shown()).again, 'Uruchom ponownie', 'and back to Polish');
      await page.click('#language');
      ExpectNoProblems(problems.filter((line) => !/404/.test(line)));
    } finally {
      await page.close();
      await other.close();
    }
    // The choice is kept: the Polish browser's next visit is in English; an
    // English browser's first visit too.
    for (const [what, keep, languages] of [['the choice kept', true, ['pl-PL']],
                                           ['an English browser', false, ['en-US', 'de']]]) {
      const next = await OpenPage(browser, server.url, null, keep, languages);
      const texts = await next.page.evaluate(() => [document.documentElement.lang,
        document.getElementById('fullscreen').textContent,
        document.getElementById('language').textContent]);
      assert.deepEqual(texts, ['en', 'Fullscreen', 'PL'], what);
      await next.page.close();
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
      // No index.json (it is INDEX.JSON there): the first picture's lower-case
      // name misses, and every other name is asked for once, in upper case.
      const notFound = problems.filter((line) => /^HTTP 404/.test(line));
      assert.deepEqual(notFound, ['index.json', 'file001.dat', 'ISSUE.INI'].map(
          (name) => `HTTP 404: ${other.url}${name}`));
      ExpectNoProblems(problems.filter((line) => !notFound.includes(line) &&
                                                 !/404 \(Not Found\)/.test(line)));
    } finally {
      await other.close();
    }
  },

  async '?issue= with an issue.ini: its titles in the header, its name, its farewell'(browser, server) {
    const issue = MakeIssue('own-words', (name) => name);
    fs.writeFileSync(path.join(issue, 'issue.ini'),
                     'name = Velmira #2, marzec 1995\nfarewell = Do zobaczenia w marcu — Redakcja\n' +
                     '[titles]\nmk2 = PODRĘCZNIK: LS\n');
    const index = JSON.parse(fs.readFileSync(path.join(issue, 'index.json'), 'utf8'));
    index.files.push('issue.ini');
    fs.writeFileSync(path.join(issue, 'index.json'), JSON.stringify(index));
    const other = await StartServer(issue, true);
    try {
      const url = `${server.url}?issue=${encodeURIComponent(other.url)}`;
      const keys = ['enter', 'down', 'enter', 'enter'];  // the first game review
      const native = NativeRun('own-words-article', issue, keys);
      const {page, problems} = await OpenPage(browser, url);
      await PressAndCompare(page, keys, native, KeyboardPress(page));
      assert.equal(await page.title(), 'Velmira #2, marzec 1995 — PODRĘCZNIK: LS, strona 1/4');
      ExpectNoProblems(problems);

      const exitKeys = ['down', 'down', 'down', 'down', 'enter'];
      const exit = NativeRun('own-words-exit', issue, exitKeys);
      const end = await OpenPage(browser, url);
      await PressAndCompare(end.page, exitKeys, exit, KeyboardPress(end.page));
      assert.equal(await EndText(end.page), '\n\nDo zobaczenia w marcu — Redakcja');
      ExpectNoProblems(end.problems);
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

  async '?issue= that cannot be read names its cause, and nothing runs'(browser, server) {
    const empty = path.join(work, 'empty');
    fs.mkdirSync(empty);
    const broken = MakeIssue('broken-picture', (name) => name);
    fs.truncateSync(path.join(broken, 'file002.dat'), 1000);
    const withCors = await StartServer(empty, true);
    const withoutCors = await StartServer(MakeIssue('no-cors', (name) => name), false);
    const brokenServer = await StartServer(broken, true);
    const closed = await StartServer(empty, true);
    const closedUrl = closed.url;
    await closed.close();  // nothing answers there now
    const shown = (url) => url.replace(/\/$/, '');
    const cases = [
      {what: 'not found', url: withCors.url, words: [
        `No issue at ${shown(withCors.url)}: the server answered`,
        `${withCors.url}index.json: HTTP 404 Not Found`,
        `${withCors.url}file001.dat: HTTP 404 Not Found`,
        `${withCors.url}FILE001.DAT: HTTP 404 Not Found`]},
      {what: 'refused by the other server', url: withoutCors.url, words: [
        `The server at ${shown(withoutCors.url)} does not let this page read ` +
        `${shown(withoutCors.url)} (CORS).`,
        '"Access-Control-Allow-Origin: *"', `"Access-Control-Allow-Origin: ${shown(server.url)}"`]},
      {what: 'no server there', url: closedUrl, words: [
        `No answer from ${shown(closedUrl)}: ${closedUrl}index.json could not be fetched.`]},
      {what: 'a broken picture', url: brokenServer.url, words: [
        `Not opened: ${shown(brokenServer.url)} cannot be shown, as an issue needs both its ` +
        'picture files',
        `velmira: ${shown(brokenServer.url)}/file002.dat: 1000 bytes; a picture file is 64003 bytes`]},
    ];
    try {
      for (const {what, url, words} of cases) {
        const page = await NewPage(browser);
        await page.goto(`${server.url}?issue=${encodeURIComponent(url)}`);
        await page.waitForFunction(() => !document.getElementById('problems').hidden);
        const text = await page.evaluate(() => document.getElementById('problems').textContent);
        for (const part of words) assert.ok(text.includes(part), `${what}: "${part}" in: ${text}`);
        assert.ok(!(await page.evaluate(() => window.velmira.running())), `${what}: nothing runs`);
        await page.close();
      }
    } finally {
      await withCors.close();
      await withoutCors.close();
      await brokenServer.close();
    }
  },

  async 'files that are not an issue leave the magazine running and name the problem'(browser, server) {
    const keys = ['down', 'enter', 'down'];
    const native = NativeRun('wrong-choice', sampleIssue, keys);
    const {page, problems} = await OpenPage(browser, server.url);
    const chosen = path.join(work, 'wrong-choice-files');
    fs.mkdirSync(chosen);
    fs.writeFileSync(path.join(chosen, 'notes.txt'), 'not an issue\n');
    for (const name of ['file002.dat', 'mk2.vel', 'fif.vel']) {
      fs.copyFileSync(path.join(sampleIssue, name), path.join(chosen, name));
    }
    fs.writeFileSync(path.join(chosen, 'file001.dat'), Buffer.alloc(100));
    const cases = [
      {files: ['notes.txt'], words: ['Not opened: the chosen files (notes.txt) hold none of an ' +
                                     'issue\'s files',
                                     'The magazine goes on']},
      {files: ['mk2.vel', 'fif.vel'], words: [
        'Not opened: the chosen files cannot be shown, as an issue needs both its picture files',
        'velmira: the chosen files/file001.dat: missing',
        'velmira: the chosen files/file002.dat: missing']},
      {files: ['file001.dat', 'file002.dat', 'mk2.vel'], words: [
        'velmira: the chosen files/file001.dat: 100 bytes; a picture file is 64003 bytes',
        'velmira: the chosen files/file001.dat: does not begin with "PIC"']},
    ];
    for (const {files, words} of cases) {
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-files')]);
      await page.evaluate(() => {
        document.getElementById('problems').hidden = true;
      });
      await chooser.accept(files.map((name) => path.join(chosen, name)));
      await page.waitForFunction(() => !document.getElementById('problems').hidden);
      const text = await page.evaluate(() => document.getElementById('problems').textContent);
      for (const part of words) assert.ok(text.includes(part), `${files}: "${part}" in: ${text}`);
      assert.ok(await page.evaluate(() => window.velmira.running()), `${files}: still running`);
    }
    // A file dropped on the page, as a choice.
    await page.evaluate(() => {
      document.getElementById('problems').hidden = true;
      const dropped = new DataTransfer();
      dropped.items.add(new File(['not an issue'], 'dropped.txt'));
      document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: dropped, bubbles: true}));
    });
    await page.waitForFunction(() => !document.getElementById('problems').hidden);
    assert.match(await page.evaluate(() => document.getElementById('problems').textContent),
                 /^Not opened: the chosen files \(dropped\.txt\) hold none of an issue's files/);
    assert.ok(await page.evaluate(() => window.velmira.running()), 'still running after the drop');
    // The magazine goes on where it was, keys and all.
    await page.click('#screen');
    await PressAndCompare(page, keys, native, KeyboardPress(page));
    ExpectNoProblems(problems);
  },

  async 'installable, and offline after a first visit: the magazine from the cache, ?issue= says no network'(browser, server) {
    // The browser would install it as an app (manifest, icons, worker); not
    // from a private window, as the fresh context below is.
    const installable = await NewPage(browser);
    await installable.goto(server.url);
    await installable.evaluate(() => navigator.serviceWorker.ready);
    const client = await installable.createCDPSession();
    assert.deepEqual((await client.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const manifest = JSON.parse((await client.send('Page.getAppManifest')).data);
    assert.equal(manifest.display, 'standalone');
    await installable.close();

    // A first visit in a profile of its own, then none of the network.
    const context = await browser.createBrowserContext();
    try {
      const keys = ['down', 'enter', 'down', 'enter', 'right'];
      const native = NativeRun('offline', sampleIssue, keys);
      const first = await context.newPage();
      await first.goto(server.url);
      await first.evaluate(() => window.velmira.holdAtNextWait());
      await first.evaluate(() => navigator.serviceWorker.ready);
      await first.close();

      const page = await context.newPage();
      const problems = WatchProblems(page);
      await page.setOfflineMode(true);
      await page.goto(server.url);
      await page.evaluate(() => window.velmira.holdAtNextWait());
      await PressAndCompare(page, keys, native, KeyboardPress(page));
      ExpectNoProblems(problems);

      const other = `${server.url}?issue=${encodeURIComponent('http://127.0.0.1:1/issue2/')}`;
      await page.goto(other);
      await page.waitForFunction(() => !document.getElementById('problems').hidden);
      assert.equal(await page.evaluate(() => document.getElementById('problems').textContent),
                   'No network: http://127.0.0.1:1/issue2/index.json could not be fetched.\n' +
                   'Reload the page once the network is back.');
    } finally {
      await context.close();
    }
  },

  async 'a new build is picked up on the next load, whole, and the old cache removed'(browser) {
    const copy = path.join(work, 'site-copy');
    fs.cpSync(site, copy, {recursive: true});
    const own = await StartServer(copy);
    const context = await browser.createBrowserContext();
    const caches = (page) => page.evaluate(() => caches.keys());
    const mark = (page) => page.evaluate(() => window.buildMark || 'first build');
    try {
      const page = await context.newPage();
      await page.goto(own.url);
      await page.evaluate(() => navigator.serviceWorker.ready);
      const before = await caches(page);
      assert.equal(before.length, 1);

      // The next build: its page.js marks itself, and its worker names its files anew.
      fs.appendFileSync(path.join(copy, 'page.js'), '\nwindow.buildMark = \'next build\';\n');
      const finish = spawnSync('cmake', [`-DSITE=${copy}`,
                                         `-DWORKER=${path.join(__dirname, '../../frontends/web/page/sw.js')}`,
                                         '-DGZIP=gzip', '-DBROTLI=brotli', '-P',
                                         path.join(__dirname, '../../app/web/finish_site.cmake')]);
      assert.equal(finish.status, 0, finish.stderr.toString());

      // This load is still the first build's, all of it; meanwhile the next
      // build's worker fetches its files and takes over once they are in.
      await page.reload();
      await page.evaluate(() => window.velmira.holdAtNextWait());
      assert.equal(await mark(page), 'first build');
      await page.waitForFunction((old) => caches.keys().then((names) =>
        names.length === 1 && names[0] !== old), {timeout: 20000}, before[0]);
      await page.reload();
      await page.evaluate(() => window.velmira.holdAtNextWait());
      assert.equal(await mark(page), 'next build');
      assert.notDeepEqual(await caches(page), before);
    } finally {
      await context.close();
      await own.close();
    }
  },

  async 'the server sends the precompressed files with their headers, and says when its port is busy'(browser, server) {
    const get = (name, headers) => new Promise((resolve, reject) => {
      http.get(new URL(name, server.url), {headers}, (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => resolve({headers: response.headers, status: response.statusCode,
                                          body: Buffer.concat(chunks)}));
      }).on('error', reject);
    });
    const decode = {br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (body) => body};
    const cases = [
      {name: 'velmira.wasm', accept: 'gzip, deflate, br', encoding: 'br', type: 'application/wasm'},
      {name: 'velmira.js', accept: 'gzip', encoding: 'gzip', type: 'text/javascript; charset=utf-8'},
      {name: 'issue/file001.dat', accept: 'br;q=0, gzip;q=0.5', encoding: 'gzip',
       type: 'application/octet-stream'},
      {name: 'index.html', accept: undefined, encoding: 'identity', type: 'text/html; charset=utf-8'},
      {name: 'velmira.webmanifest', accept: 'br', encoding: 'br', type: 'application/manifest+json'},
      {name: 'icon-192.png', accept: 'br', encoding: 'identity', type: 'image/png'},
    ];
    for (const {name, accept, encoding, type} of cases) {
      const response = await get(name, accept ? {'Accept-Encoding': accept} : {});
      const what = `${name} for Accept-Encoding: ${accept}`;
      assert.equal(response.status, 200, what);
      assert.equal(response.headers['content-encoding'] || 'identity', encoding, what);
      assert.equal(response.headers['content-type'], type, what);
      if (name !== 'icon-192.png') assert.equal(response.headers.vary, 'Accept-Encoding', what);
      assert.equal(Number(response.headers['content-length']), response.body.length, what);
      assert.ok(decode[encoding](response.body).equals(fs.readFileSync(path.join(site, name))), what);
      // Asked again with what the browser keeps: "not modified", no body.
      const again = await get(name, {...(accept ? {'Accept-Encoding': accept} : {}),
                                     'If-None-Match': response.headers.etag});
      assert.equal(again.status, 304, what);
      assert.equal(again.body.length, 0, what);
    }
    assert.equal((await get('velmira.wasm.br.nothing')).status, 404);

    // The port of a server already running: said so, and no URL printed.
    const port = new URL(server.url).port;
    const busy = spawn(process.execPath, [path.join(__dirname, '../../scripts/serve_web.js'), site, port]);
    let stdout = '';
    let stderr = '';
    busy.stdout.on('data', (chunk) => { stdout += chunk; });
    busy.stderr.on('data', (chunk) => { stderr += chunk; });
    const status = await new Promise((resolve) => busy.on('close', resolve));
    assert.equal(status, 1);
    assert.equal(stdout, '');
    assert.match(stderr, new RegExp(`port ${port} of 127.0.0.1 is busy`));
  },

  async 'touch screen: picture, text and every control on screen in both orientations, taps and swipes'(browser, server) {
    const boxesOf = (page) => page.evaluate(() => [...document.querySelectorAll(
        '#screen, #article, #touch-keys button, #controls button:not([hidden]), #controls select, ' +
        '#controls a:not([hidden])')].map((element) => {
      const box = element.getBoundingClientRect();
      return {id: element.id || element.textContent, left: box.left, top: box.top,
              right: box.right, bottom: box.bottom, width: box.width, height: box.height};
    }));
    // In both languages: the Polish words are longer.
    const sizes = [{width: 390, height: 844}, {width: 844, height: 390},
                   {width: 360, height: 640}, {width: 640, height: 360}];
    for (const [language, viewport] of ['en', 'pl'].flatMap((name) =>
      sizes.map((size) => [name, size]))) {
      const page = await NewPage(browser);
      await BrowserLanguages(page, [language]);
      await page.setViewport({...viewport, isMobile: true, hasTouch: true});
      await page.goto(server.url);
      await page.waitForFunction((name) => document.documentElement.lang === name, {}, language);
      for (const textShown of [false, true]) {
        if (textShown) await page.tap('#text-toggle');
        await NextFrames(page);
        const what = `${language}, ${viewport.width} x ${viewport.height}, ` +
                     `text ${textShown ? 'shown' : 'hidden'}`;
        const boxes = await boxesOf(page);
        for (const box of boxes.filter((item) => textShown || item.id !== 'article')) {
          assert.ok(box.width > 0 && box.left >= 0 && box.top >= 0 && box.right <= viewport.width &&
                    box.bottom <= viewport.height, `${box.id} in the ${what} viewport: ` +
                    JSON.stringify(box));
          if (box.id !== 'screen' && box.id !== 'article') {
            assert.ok(box.width >= 44 && box.height >= 44, `${box.id} is large enough for a thumb ` +
                      `(${what}): ${box.width} x ${box.height}`);
          }
        }
        const screen = boxes.find((box) => box.id === 'screen');
        // Beside the text, keys and controls, the picture at least half its own size.
        assert.ok(screen.width >= 160, `the picture is ${screen.width} px fourByThree (${what})`);
        if (textShown) {
          const text = boxes.find((box) => box.id === 'article');
          assert.ok(text.height >= 100 && text.width >= 150, `the text is readable (${what})`);
          const apart = text.top >= screen.bottom - 1 || text.left >= screen.right - 1;
          assert.ok(apart, `the text is below or beside the picture, not over it (${what})`);
          if (viewport.height > viewport.width) {
            assert.ok(text.top >= screen.bottom - 1, `standing up, the text is below (${what})`);
          }
        }
      }
      // A tap leaves no button lit: hover colours are for pointers that hover.
      const colour = (selector) => page.evaluate((chosen) => getComputedStyle(
          document.querySelector(chosen)).backgroundColor, selector);
      await page.tap('#touch-keys button[data-scan="57424"]');
      assert.equal(await colour('#touch-keys button[data-scan="57424"]'),
                   await colour('#touch-keys button[data-scan="57416"]'),
                   'the tapped key looks as the others do');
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
    assert.equal(await page.evaluate(() => document.getElementById('announce').textContent),
                 `Screenshot saved as ${names[0]} and ${names[1]}`);
    const shot = ReadPngRgb(path.join(downloads, names[0]));
    assert.equal(PictureDifference(native.shots[keys.length], shot.rgb), '');
    const fourByThree = ReadPngRgb(path.join(downloads, names[1]));
    assert.deepEqual([fourByThree.width, fourByThree.height], [1280, 960]);
    for (let y = 0; y < 960; ++y) {
      const row = Math.floor((2 * y + 1) * 200 / 1920);
      for (let x = 0; x < 1280; ++x) {
        const at = (y * 1280 + x) * 3;
        const from = (row * 320 + (x >> 2)) * 3;
        if (fourByThree.rgb.compare(shot.rgb, from, from + 3, at, at + 3) !== 0) {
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

    // Fullscreen says what Esc does there: the magazine's with the key
    // locked, else the browser's.
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.waitForFunction(() => !document.getElementById('fullscreen-hint').hidden);
    const locked = await page.evaluate(() => Boolean(navigator.keyboard && navigator.keyboard.lock));
    assert.match(await page.evaluate(() => document.getElementById('fullscreen-hint').textContent),
                 locked ? /^Esc goes to the magazine: hold Esc to leave fullscreen\.$|^Esc leaves fullscreen/ :
                          /^Esc leaves fullscreen in this browser/);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement === null);

    // Files chosen, with names in upper case and one article missing: the
    // program starts again on them and the page names what is missing.
    const issue = MakeIssue('chosen', (name) => name.toUpperCase(), 'now.vel');
    // Its issue.ini is taken with the other files: its name, its bad line.
    fs.writeFileSync(path.join(issue, 'ISSUE.INI'), 'name = Wybrany numer\n[titles]\nodr =\n');
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-files')]);
    await page.evaluate(() => {
      window.firstWait = window.velmira.holdAtNextWait();
    });
    await chooser.accept(fs.readdirSync(issue).map((name) => path.join(issue, name)));
    await page.evaluate(() => window.firstWait);
    await ExpectPicture(page, native.shots[0], 'the chosen issue at its first wait');
    assert.equal(await page.evaluate(() => document.getElementById('problems').textContent),
                 'velmira: the chosen files/now.vel: missing\n' +
                 'velmira: the chosen files/ISSUE.INI:3: [titles] odr: no value; "OD REDAKCJI" is kept');
    assert.equal(await page.title(), 'Wybrany numer — MENU GŁÓWNE');
    ExpectNoProblems(problems);
  },

  async 'a hidden tab runs nothing and goes on at the machine\'s pace when shown'(browser, server) {
    const {page, problems} = await OpenPage(browser, server.url);
    await page.evaluate(() => window.velmira.goOn());
    await sleep(300);
    const other = await NewPage(browser);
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
  async '?autostart=0: the poster stands still, fetching and running nothing, until a click or a key'(browser, server) {
    const native = NativeRun('poster', sampleIssue, []);
    const starts = {
      click: (page) => page.click('#start'),
      'click on the picture': (page) => page.click('#screen'),
      key: (page) => page.keyboard.press('Space'),
    };
    for (const [how, start] of Object.entries(starts)) {
      const page = await NewPage(browser);
      const problems = WatchProblems(page);
      const asked = [];
      page.on('request', (request) => asked.push(new URL(request.url()).pathname));
      await page.goto(`${server.url}?autostart=0`);
      await page.waitForFunction(() => {
        const pixels = document.getElementById('screen').getContext('2d')
            .getImageData(0, 0, 320, 200).data;
        return pixels.some((value, i) => i % 4 !== 3 && value !== 0);
      });
      await ExpectPicture(page, native.shots[0], `the poster (${how})`);
      await sleep(500);
      assert.ok(!(await page.evaluate(() => window.velmira.running())), `${how}: nothing runs`);
      assert.deepEqual(asked.filter((name) => !/^\/(index\.html)?$|\.(css|png|webmanifest)$|page\.js$/.test(name)),
                       [], `${how}: nothing fetched before the start but the page and its poster`);
      await page.focus('#screen');
      await page.evaluate(() => {
        window.firstWait = window.velmira.holdAtNextWait();
      });
      await start(page);
      await page.evaluate(() => window.firstWait);
      assert.ok(await page.evaluate(() => window.velmira.running()), `${how}: running`);
      assert.ok(await page.evaluate(() => document.getElementById('start').hidden));
      await ExpectPicture(page, native.shots[0], `the magazine at its first wait (${how})`);
      ExpectNoProblems(problems);
      await page.close();
    }

    // An archive's page with two issues embedded: the one clicked runs, the other stays still.
    const archive = path.join(work, 'archive');
    fs.mkdirSync(archive);
    fs.writeFileSync(path.join(archive, 'index.html'),
                     `<!doctype html><link rel="icon" href="data:,"><iframe src="${server.url}?autostart=0" width="640" ` +
                     `height="520"></iframe><iframe src="${server.url}?autostart=0" width="640" ` +
                     'height="520"></iframe>');
    const host = await StartServer(archive);
    try {
      const page = await NewPage(browser);
      const problems = WatchProblems(page);
      await page.goto(host.url);
      const frames = page.frames().filter((frame) => frame !== page.mainFrame());
      assert.equal(frames.length, 2);
      for (const frame of frames) await frame.waitForFunction(() => !document.getElementById('start').hidden);
      await frames[0].evaluate(() => {
        window.firstWait = window.velmira.holdAtNextWait();
      });
      await (await frames[0].$('#start')).click();
      await frames[0].evaluate(() => window.firstWait);
      await sleep(300);
      assert.deepEqual(await Promise.all(frames.map((frame) => frame.evaluate(
          () => window.velmira.running()))), [true, false]);
      ExpectNoProblems(problems);
    } finally {
      await host.close();
    }
  },

  async 'the speed control and ?speed= set the wave\'s pace; ?pixels=square scales by whole numbers'(browser, server) {
    // The wave asks for a key once a step: steps per emulated second.
    const pace = async (page) => {
      const at = () => page.evaluate(() => [window.velmira.keyChecks(),
                                            window.velmira.emulatedMilliseconds()]);
      const [checks, ms] = await at();
      await sleep(1000);
      const [laterChecks, laterMs] = await at();
      return (laterChecks - checks) / (laterMs - ms);
    };
    const {page, problems} = await OpenPage(browser, server.url);
    await page.evaluate(() => window.velmira.goOn());
    await sleep(300);
    const standard = await pace(page);
    assert.ok(standard > 0, 'the wave moves');
    for (const speed of ['0.25', '4']) {
      await page.select('#speed', speed);
      const ratio = (await pace(page)) / standard;
      assert.ok(ratio > Number(speed) * 0.7 && ratio < Number(speed) * 1.3,
                `at ${speed}× the wave goes ${ratio.toFixed(2)} times as fast`);
    }
    ExpectNoProblems(problems);

    const fast = await OpenPage(browser, `${server.url}?speed=2&pixels=square`, {width: 1000,
                                                                                height: 700});
    assert.equal(await fast.page.evaluate(() => document.getElementById('speed').value), '2');
    await fast.page.evaluate(() => window.velmira.goOn());
    await sleep(300);
    const ratio = (await pace(fast.page)) / standard;
    assert.ok(ratio > 1.4 && ratio < 2.6, `?speed=2: ${ratio.toFixed(2)} times as fast`);
    for (const [width, height, ratioOfPixels] of [[1000, 700, 1], [900, 650, 1.5], [500, 400, 2]]) {
      await fast.page.setViewport({width, height, deviceScaleFactor: ratioOfPixels});
      const whole = (size) => {
        const factor = Math.round(size[0] / 320);
        return factor >= 1 && Math.abs(size[0] - factor * 320) < 0.05 &&
               Math.abs(size[1] - factor * 200) < 0.05;
      };
      const deviceSize = () => fast.page.evaluate(() => {
        const box = document.getElementById('screen').getBoundingClientRect();
        return [box.width * devicePixelRatio, box.height * devicePixelRatio];
      });
      await NextFrames(fast.page);
      const size = await deviceSize();
      assert.ok(whole(size), `${width} x ${height} at ${ratioOfPixels}: ${size} device pixels, ` +
                'a whole factor');
    }
    ExpectNoProblems(fast.problems);

    const wrong = await NewPage(browser);
    await wrong.goto(`${server.url}?speed=fast`);
    await wrong.waitForFunction(() => !document.getElementById('problems').hidden);
    assert.equal(await wrong.evaluate(() => document.getElementById('problems').textContent),
                 '?speed=fast is not a speed: give a factor from 0.01 to 100. The magazine runs at 1×.');
  },

  async 'the Content-Security-Policy holds, and markup from a file name, an article or the address stays text'(browser, server) {
    const kMarkup = '<img src=x onerror=window.hacked=1>';
    const watch = async (page) => {
      await page.evaluateOnNewDocument(() => {
        window.violations = [];
        document.addEventListener('securitypolicyviolation',
                                  (event) => window.violations.push(event.violatedDirective));
      });
    };
    const expectSafe = async (page, what) => {
      assert.deepEqual(await page.evaluate(() => window.violations), [], `${what}: no violation`);
      assert.equal(await page.evaluate(() => document.querySelectorAll('img, b, script:not([src])').length),
                   0, `${what}: no element made from the markup`);
      assert.equal(await page.evaluate(() => window.hacked), undefined, what);
    };

    // The page's own policy, and the whole page run under it.
    const page = await NewPage(browser);
    await watch(page);
    const problems = WatchProblems(page);
    await page.goto(server.url);
    assert.equal(await page.evaluate(() => document.querySelector(
        'meta[http-equiv="Content-Security-Policy"]').content),
                 'default-src \'self\'; script-src \'self\' \'wasm-unsafe-eval\'; ' +
                 'connect-src \'self\' http: https:; object-src \'none\'; base-uri \'none\'');
    await page.evaluate(() => window.velmira.holdAtNextWait());
    await PressKeys(page, ['down', 'enter', 'down', 'enter']);
    assert.ok(await page.evaluate(() => window.velmira.inArticle()));
    await page.click('#text-toggle');
    await page.click('#screenshot');
    await expectSafe(page, 'the sample issue');
    ExpectNoProblems(problems);

    // A file whose name is markup, chosen as an issue.
    const named = path.join(work, 'markup-name');
    fs.mkdirSync(named);
    fs.writeFileSync(path.join(named, `${kMarkup}.txt`), 'not an issue\n');
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-files')]);
    await chooser.accept([path.join(named, `${kMarkup}.txt`)]);
    await page.waitForFunction(() => !document.getElementById('problems').hidden);
    assert.ok((await page.evaluate(() => document.getElementById('problems').textContent))
        .includes(`${kMarkup}.txt`), 'the file name shown as it is');
    await expectSafe(page, 'a file name');

    // An article whose text is markup, and addresses that are.
    const issue = MakeIssue('markup-article', (name) => name);
    const article = fs.readFileSync(path.join(issue, 'dow.vel'));
    // Over the third line's first characters (records of a length byte and
    // 50 characters), in capitals: the file's small letters are Polish ones.
    article.write(kMarkup.toUpperCase(), 2 * 51 + 1, 'latin1');
    fs.writeFileSync(path.join(issue, 'dow.vel'), article);
    const other = await StartServer(issue, true);
    try {
      const inArticle = await NewPage(browser);
      await watch(inArticle);
      const articleProblems = WatchProblems(inArticle);
      await inArticle.goto(`${server.url}?issue=${encodeURIComponent(other.url)}`);
      await inArticle.evaluate(() => window.velmira.holdAtNextWait());
      await PressKeys(inArticle, ['down', 'enter', 'down', 'enter']);
      assert.ok(await inArticle.evaluate(() => window.velmira.inArticle()));
      assert.ok((await inArticle.evaluate(() => document.getElementById('article-text').textContent))
          .includes(kMarkup.toUpperCase()), 'the article\'s markup shown as text');
      await expectSafe(inArticle, 'an article');
      // The issue's files listed one by one, for saving, and no archive.
      assert.deepEqual(await inArticle.evaluate(() => [...document.querySelectorAll(
          '#issue-file-links a')].map((link) => link.textContent)), kIssueFiles);
      assert.ok(await inArticle.evaluate(() => document.getElementById('save-issue').hidden));
      ExpectNoProblems(articleProblems);
    } finally {
      await other.close();
    }
    for (const query of [`?issue=${encodeURIComponent(kMarkup)}`,
                         `?speed=${encodeURIComponent(kMarkup)}`]) {
      const address = await NewPage(browser);
      await watch(address);
      await address.goto(`${server.url}${query}`);
      await address.waitForFunction(() => !document.getElementById('problems').hidden);
      // ?issue= names the folder by its address, where the markup is escaped.
      const shown = query.startsWith('?issue=') ?
        new URL(`${kMarkup}/`, server.url).href.replace(/\/$/, '') : kMarkup;
      assert.ok((await address.evaluate(() => document.getElementById('problems').textContent))
          .includes(shown), `${query}: the address shown as it is (${shown})`);
      await expectSafe(address, query);
      await address.close();
    }
  },

  async 'issue.zip holds the eleven files of the issue, as the page links it'(browser, server) {
    const page = await NewPage(browser);
    await page.goto(server.url);
    const link = await page.evaluate(() => {
      const element = document.getElementById('save-issue');
      return {href: element.href, download: element.download, hidden: element.hidden,
              heading: document.querySelector('h1').textContent};
    });
    assert.equal(link.heading, '\'Velmira #1\' Luty\'95');
    assert.deepEqual([link.href, link.download, link.hidden], [`${server.url}issue.zip`, 'issue.zip', false]);
    const zip = await new Promise((resolve, reject) => http.get(link.href, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve(Buffer.concat(chunks)));
    }).on('error', reject));
    // Its local headers, one a file: name, method (0 stored, 8 deflated), bytes.
    const files = new Map();
    for (let at = 0; zip.readUInt32LE(at) === 0x04034b50;) {
      const method = zip.readUInt16LE(at + 8);
      const size = zip.readUInt32LE(at + 18);
      const nameLength = zip.readUInt16LE(at + 26);
      const name = zip.toString('latin1', at + 30, at + 30 + nameLength);
      const start = at + 30 + nameLength + zip.readUInt16LE(at + 28);
      const stored = zip.subarray(start, start + size);
      files.set(name, method === 8 ? zlib.inflateRawSync(stored) : stored);
      at = start + size;
    }
    assert.deepEqual([...files.keys()].sort(), [...kIssueFiles].sort());
    for (const [name, bytes] of files) {
      assert.ok(bytes.equals(fs.readFileSync(path.join(sampleIssue, name))), `${name} as the issue's`);
    }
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
