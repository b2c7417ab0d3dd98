// The run loop against the native program: menus, articles and the end
// screen give the same pictures, a missing article the same runtime error,
// a kept reading goes on at the next visit, the address follows the reader
// (?at=), and a hidden tab runs nothing.
//   node tests/web/run_test.js VELMIRA SITE_DIR (see page_harness.js)
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const {StartServer} = require('./browser.js');
const {sampleIssue, sleep, kKeys, NativeRun, MakeIssue, NewPage, OpenPage, ExpectPicture,
       PressAndCompare, KeyboardPress, ExpectNoProblems, EndText, AsShown, NextWait, HeardMenu,
       ExpectPictureBelowTitle, Needs, RunTests} = require('./page_harness.js');

const tests = {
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
    assert.equal(await second.page.title(), 'Velmira #1 — OD REDAKCJI, page 2/3');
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

  async 'the waving menu puts the canvas at most once an animation frame'(browser, server) {
    const page = await NewPage(browser);
    await page.evaluateOnNewDocument(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      window.putsInFrame = new Map();  // the frame's time -> puts in it
      CanvasRenderingContext2D.prototype.putImageData = function(...args) {
        const frame = document.timeline.currentTime;
        window.putsInFrame.set(frame, (window.putsInFrame.get(frame) || 0) + 1);
        return put.apply(this, args);
      };
    });
    await page.goto(server.url);
    await page.evaluate(() => window.velmira.holdAtNextWait());
    await page.evaluate(() => window.velmira.goOn());
    // Two seconds of the wave, 140 retraces of the machine.
    const counts = await page.evaluate(() => new Promise((resolve) => {
      window.putsInFrame.clear();
      setTimeout(() => resolve([...window.putsInFrame.values()]), 2000);
    }));
    assert.ok(counts.length > 30, `the wave moves: puts in ${counts.length} frames`);
    assert.deepEqual(counts.filter((count) => count > 1), [], 'frames with more than one put');
  },

  async 'the address: ?at= opens at its place and follows the reader, Back goes to the place before an article'(
      browser, server) {
    const native = NativeRun('address', sampleIssue, ['down', 'down', 'enter', 'right']);
    const {page, problems} = await OpenPage(browser, `${server.url}?at=odr:2`);
    const at = () => new URL(page.url()).searchParams.get('at');
    const entries = () => page.evaluate(() => history.length);
    assert.equal(await page.title(), 'Velmira #1 — OD REDAKCJI, page 2/3');
    await ExpectPictureBelowTitle(page, native.shots[4], '?at=odr:2');
    assert.equal(at(), 'odr:2');
    // The text panel holds the page arrived at, as it does the page turned to.
    const panelText = () => page.evaluate(() => document.getElementById('article-text').textContent);
    const arrived = await panelText();
    for (const key of ['left', 'right']) {
      await page.keyboard.press(kKeys[key]);
      await NextWait(page);
    }
    assert.ok((await panelText()).length > 0, 'the panel holds the page turned to');
    assert.equal(arrived, await panelText(), "the panel at ?at=odr:2 holds that page's text");
    const before = await entries();
    // Menu moves and page turns replace the entry; an article opened adds one.
    const steps = [['esc', 'main/3', 0], ['down', 'main/4', 0], ['enter', 'now:1', 1],
                   ['right', 'now:2', 1]];
    for (const [key, place, added] of steps) {
      await page.keyboard.press(kKeys[key]);
      await NextWait(page);
      assert.equal(at(), place, `after ${key}`);
      assert.equal(await entries(), before + added, `history entries after ${key}`);
    }
    // Back: the magazine at the place before the article, by its way.
    await page.evaluate(() => window.velmira.goOn());
    await page.goBack();
    await page.waitForFunction(() => document.title === 'Velmira #1 — MENU GŁÓWNE');
    assert.equal(at(), 'main/4');
    assert.equal((await HeardMenu(page)).active, 'NOWOŚCI');
    ExpectNoProblems(problems);

    // The address says the place as it reads: ':' and '/' unescaped.
    assert.match(page.url(), /\?at=main\/4$/);
    ExpectNoProblems(problems);
  },

  async 'the address\'s place escaped or not opens there; the rest of the address stays as written'(
      browser, server) {
    for (const asked of ['at=odr%3A2&ref=x%2Fy', 'at=odr:2&ref=x%2Fy']) {
      const {page, problems} = await OpenPage(browser, `${server.url}?${asked}`);
      assert.equal(await page.title(), 'Velmira #1 — OD REDAKCJI, page 2/3', asked);
      await page.keyboard.press(kKeys.right);
      await NextWait(page);
      assert.equal(new URL(page.url()).search, '?at=odr:3&ref=x%2Fy', `after a page turn from ?${asked}`);
      ExpectNoProblems(problems);
      await page.close();
    }
  },

  async 'a place the issue lacks, or an empty ?at=, is said in the page\'s language, and the magazine starts at the beginning'(
      browser, server) {
    const menus = 'main/1-5, first/1-4, second/1-3, review/1-4';
    const articles = 'odr:1-3, now:1-4, mnt:1-1, lis:1-1, zab:1-3, dow:1-4, mk2:1-4, fif:1-4, tim:1-4';
    const cases = [
      {at: 'odr:9', languages: ['en-US'], said:
        `The address's place “odr:9” is not in this issue, which has ${menus} (a menu and its ` +
        `highlighted entry) and ${articles} (an article and its page). The magazine opens at its start.`},
      {at: '', languages: ['en-US'], said:
        `The address names no place (its ?at= is empty): this issue has ${menus} (a menu and its ` +
        `highlighted entry) and ${articles} (an article and its page). The magazine opens at its start.`},
      {at: 'odr:9', languages: ['pl'], said:
        `Miejsca z adresu strony, „odr:9”, nie ma w tym numerze; są w nim ${menus} (menu i jego ` +
        `podświetlona pozycja) oraz ${articles} (artykuł i jego strona). Magazyn otwiera się od początku.`},
      {at: '', languages: ['pl'], said:
        `Adres strony nie podaje miejsca (jego ?at= jest puste): w tym numerze są ${menus} (menu i ` +
        `jego podświetlona pozycja) oraz ${articles} (artykuł i jego strona). Magazyn otwiera się ` +
        'od początku.'},
    ];
    const native = NativeRun('wrong-place', sampleIssue, []);
    for (const {at, languages, said} of cases) {
      const what = `?at=${at} in ${languages[0]}`;
      const {page, problems} = await OpenPage(browser, `${server.url}?at=${at}`, null, false, languages);
      await ExpectPictureBelowTitle(page, native.shots[0], what);
      await page.waitForFunction(() => !document.getElementById('problems').hidden);
      assert.equal(await page.evaluate(() => document.getElementById('problems').textContent), said,
                   what);
      ExpectNoProblems(problems);
      await page.close();
    }
  },

  async 'the address in a frame: the entry is only replaced, the embedding page\'s history kept'(
      browser, server) {
    Needs('frame keys');
    const host = await NewPage(browser);
    await host.goto(`${server.url}issue.zip`).catch(() => {});  // the server's origin
    await host.setContent(`<iframe src="${server.url}?at=odr:1" width="800" height="600"></iframe>`);
    const frame = await (await host.waitForSelector('iframe')).contentFrame();
    await frame.waitForFunction(() => window.velmira && window.velmira.place() &&
                                      window.velmira.place().kind === 'article');
    const hostEntries = await host.evaluate(() => history.length);
    for (const key of ['esc', 'down', 'enter']) {
      await frame.evaluate(() => { window.nextWait = window.velmira.holdAtNextWait(); });
      await (await frame.$('#screen')).press(kKeys[key]);
      await frame.evaluate(() => window.velmira.goOn());
      await frame.evaluate(() => window.nextWait);
    }
    assert.equal(await frame.evaluate(() => new URLSearchParams(location.search).get('at')), 'now:1',
                 'the frame\'s address');
    assert.equal(await host.evaluate(() => history.length), hostEntries,
                 'an article opened in a frame adds no entry to the history');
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
};

RunTests(tests);
