// The page's controls: focus, screenshots, text, fullscreen, opening an
// issue, the speed and ?speed=, ?pixels=square, and the saved issue.
//   node tests/web/controls_test.js VELMIRA SITE_DIR (see page_harness.js)
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const {ReadPngRgb, PictureDifference} = require('./browser.js');
const {sampleIssue, work, sleep, kIssueFiles, NativeRun, MakeIssue, NewPage, OpenPage,
       ExpectPicture, PressAndCompare, KeyboardPress, NextFrames, ExpectNoProblems, NextWait,
       HeardMenu, SeriousViolations, Needs, RunTests} = require('./page_harness.js');

// The picture at a size (viewport, with the text panel shown, in a frame
// or in fullscreen), focused from the keyboard and not: the ring stands
// outside it on every side and changes none of its pixels; in fullscreen
// the picture takes the screen and there is no ring.
async function ExpectRingOutside(browser, server, {what, viewport, text, query, fullscreen}) {
  const shotFile = path.join(work, 'ring.png');
  // The page's pixels in clip, as a function of (x, y) giving RGB.
  const shot = async (page, clip) => {
    await NextFrames(page);
    await page.screenshot({path: shotFile, clip});
    const {width, rgb} = ReadPngRgb(shotFile);
    return (x, y) => [...rgb.subarray((y * width + x) * 3, (y * width + x) * 3 + 3)];
  };
  const {page, problems} = await OpenPage(browser, `${server.url}${query || ''}`, viewport);
  if (text) {
    await page.focus('#text-toggle');
    await page.keyboard.press('Enter');
  }
  if (fullscreen) {
    await page.focus('#fullscreen');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    // There the picture is the only stop: a Tab would leave the page.
    await page.focus('#screen');
  } else {
    // Focused from the keyboard: a ring is due.
    await page.keyboard.press('Tab');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
  }
  assert.ok(await page.evaluate(() => document.activeElement.matches('#screen:focus-visible')),
            `${what}: the picture focused from the keyboard`);
  await NextFrames(page);  // the canvas sized for a text panel or fullscreen
  const box = await page.evaluate(() => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    return {left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom,
            width: innerWidth, height: innerHeight};
  });
  const clip = {x: 0, y: 0, width: box.width, height: box.height};
  const focused = await shot(page, clip);
  await page.evaluate(() => document.activeElement.blur());
  const unfocused = await shot(page, clip);
  // The picture itself the same, focused or not.
  let differ = 0;
  for (let y = Math.ceil(box.top) + 1; y < Math.floor(box.bottom) - 1; y += 3) {
    for (let x = Math.ceil(box.left) + 1; x < Math.floor(box.right) - 1; x += 3) {
      if (focused(x, y).join() !== unfocused(x, y).join()) ++differ;
    }
  }
  assert.equal(differ, 0, `${what}: pixels of the picture that the ring changes`);
  // The ring beside each edge's middle, 2 px out (it covers 1 to 4 px
  // out), and none when the picture is not focused.
  const middleX = Math.floor((box.left + box.right) / 2);
  const middleY = Math.floor((box.top + box.bottom) / 2);
  const beside = [[middleX, Math.floor(box.top) - 3], [middleX, Math.ceil(box.bottom) + 2],
                  [Math.floor(box.left) - 3, middleY], [Math.ceil(box.right) + 2, middleY]];
  const ring = (pixel) => pixel[2] > 200 && pixel[0] < 120;
  const ringed = beside.filter(([x, y]) => x >= 0 && y >= 0 && x < box.width && y < box.height &&
                                           ring(focused(x, y)) && !ring(unfocused(x, y)));
  if (fullscreen) {
    assert.deepEqual(ringed, [], `${what}: no ring`);
    assert.ok(box.right - box.left >= box.width - 1 || box.bottom - box.top >= box.height - 1,
              `${what}: the picture takes the screen: ${JSON.stringify(box)}`);
  } else {
    assert.deepEqual(ringed, beside, `${what}: the ring on every side, outside the picture ` +
                     JSON.stringify(box));
    assert.deepEqual(await SeriousViolations(page), [], `axe (${what})`);
  }
  ExpectNoProblems(problems);
  await page.close();
}

const tests = {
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

  async 'the focus ring stands outside the picture at every size, and hides in fullscreen'(
      browser, server) {
    for (const size of [
      {what: 'a phone', viewport: {width: 390, height: 844}},
      {what: 'a tablet standing, the text shown', viewport: {width: 820, height: 1180}, text: true},
      {what: 'a desktop', viewport: {width: 1280, height: 800}},
      {what: 'a frame', viewport: {width: 400, height: 300}, query: '?embed=1'},
      {what: 'fullscreen', viewport: {width: 1024, height: 768}, fullscreen: true},
    ]) {
      await ExpectRingOutside(browser, server, size);
    }
  },

  async 'the focus ring stands outside the picture on touch screens, standing and lying'(
      browser, server) {
    Needs('touch');
    for (const [width, height] of [[390, 844], [844, 390]]) {
      await ExpectRingOutside(browser, server, {what: `a touch screen of ${width} x ${height}`,
          viewport: {width, height, isMobile: true, hasTouch: true}});
    }
  },

  async 'controls: screenshot files as F12 names them, text toggle, fullscreen, open issue'(browser, server) {
    Needs('cdp');  // where the downloads go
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

    // Fullscreen says what Esc does there: the magazine's with the key
    // locked, else the browser's. It shows the picture alone, the text
    // panel shown or not.
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.waitForFunction(() => !document.getElementById('fullscreen-hint').hidden);
    assert.deepEqual(await page.evaluate(() => ['about', 'article', 'controls', 'issue-files']
        .filter((id) => getComputedStyle(document.getElementById(id)).display !== 'none')), [],
                     'beside the picture in fullscreen');
    const locked = await page.evaluate(() => Boolean(navigator.keyboard && navigator.keyboard.lock));
    assert.match(await page.evaluate(() => document.getElementById('fullscreen-hint').textContent),
                 locked ? /^Esc goes to the magazine: hold Esc to leave fullscreen\.$|^Esc leaves fullscreen/ :
                          /^Esc leaves fullscreen in this browser/);
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.click('#text-toggle');
    assert.ok(!(await textShown()));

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

  async '?embed=1: the picture fills the frame, the controls fold into one menu over it'(browser, server) {
    for (const viewport of [{width: 400, height: 300}, {width: 640, height: 360}, {width: 300, height: 400}]) {
      const what = `${viewport.width} x ${viewport.height}`;
      const {page, problems} = await OpenPage(browser, `${server.url}?embed=1`, viewport);
      const layout = () => page.evaluate(() => {
        const box = (selector) => {
          const element = document.querySelector(selector);
          const rect = element.getBoundingClientRect();
          return {shown: getComputedStyle(element).display !== 'none' && rect.width > 0,
                  left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom,
                  width: rect.width, height: rect.height};
        };
        return {scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
                screen: box('#screen'), toggle: box('#controls-toggle'), controls: box('#controls'),
                keys: box('#touch-keys'), expanded: document.getElementById('controls-toggle')
                    .getAttribute('aria-expanded'), focused: document.activeElement.id};
      });
      const inside = (box, name) => assert.ok(box.left >= 0 && box.top >= 0 &&
          box.right <= viewport.width && box.bottom <= viewport.height, `${name} in ${what}: ${JSON.stringify(box)}`);
      let now = await layout();
      assert.deepEqual(now.scroll, [viewport.width, viewport.height], `nothing spills (${what})`);
      // At 4:3, as wide or as tall as the frame.
      assert.ok(Math.abs(now.screen.width * 3 - now.screen.height * 4) < 8, `4:3 (${what})`);
      // Less the room of the focus ring around it (4 px a side).
      assert.ok(now.screen.width >= viewport.width - 10 || now.screen.height >= viewport.height - 10,
                `the picture fills the frame (${what}): ${now.screen.width} x ${now.screen.height}`);
      inside(now.screen, 'the picture');
      inside(now.toggle, 'the menu button');
      assert.deepEqual([now.controls.shown, now.keys.shown, now.expanded], [false, false, 'false'], what);
      assert.deepEqual(await SeriousViolations(page), [], `axe, folded (${what})`);
      await page.click('#controls-toggle');
      now = await layout();
      assert.deepEqual([now.controls.shown, now.expanded, now.focused], [true, 'true', 'fullscreen'], what);
      inside(now.controls, 'the open menu');
      assert.deepEqual(now.scroll, [viewport.width, viewport.height], `nothing spills, open (${what})`);
      assert.deepEqual(await SeriousViolations(page), [], `axe, open (${what})`);
      await page.keyboard.press('Escape');
      now = await layout();
      assert.deepEqual([now.controls.shown, now.focused], [false, 'controls-toggle'], `Esc folds it (${what})`);
      // A control used folds the menu and gives the keys back to the picture.
      await page.click('#controls-toggle');
      await page.click('#text-toggle');
      now = await layout();
      assert.deepEqual([now.controls.shown, now.focused], [false, 'screen'], `used, it folds (${what})`);
      ExpectNoProblems(problems);
      await page.close();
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

    // Plain decimals only.
    for (const asked of ['fast', '0x10', '1e1', ' 2', '', '-1', '101']) {
      const wrong = await NewPage(browser);
      await wrong.goto(`${server.url}?speed=${encodeURIComponent(asked)}`);
      await wrong.waitForFunction(() => !document.getElementById('problems').hidden);
      assert.equal(await wrong.evaluate(() => document.getElementById('problems').textContent),
                   `?speed=${asked} is not a speed: give a factor from 0.01 to 100. The magazine ` +
                   'runs at 1×.', asked);
      assert.equal(await wrong.evaluate(() => document.getElementById('speed').value), '1', asked);
      await wrong.close();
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

RunTests(tests);
