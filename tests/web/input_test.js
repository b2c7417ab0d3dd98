// Keys, touch and pads: taps, swipes, clicks, the wheel, the right button
// and a gamepad give the native program's pictures.
//   node tests/web/input_test.js VELMIRA SITE_DIR (see page_harness.js)
'use strict';

const assert = require('assert/strict');
const {WatchProblems} = require('./browser.js');
const {sampleIssue, sleep, NativeRun, NewPage, BrowserLanguages, OpenPage, PressAndCompare,
       AskAndCompare, PagePoint, NextFrames, ExpectNoProblems,
       Needs, RunTests} = require('./page_harness.js');

const tests = {
  async 'touch screen: picture, text and every control on screen in both orientations, taps and swipes'(browser, server) {
    Needs('touch');
    const boxesOf = (page) => page.evaluate(() => [...document.querySelectorAll(
        '#screen, #article, #touch-keys button, #controls button:not([hidden]), #controls select, ' +
        '#controls a:not([hidden])')].map((element) => {
      const box = element.getBoundingClientRect();
      return {id: element.id || element.textContent, left: box.left, top: box.top,
              right: box.right, bottom: box.bottom, width: box.width, height: box.height};
    }));
    // In both languages: the Polish words are longer.
    const sizes = [{width: 390, height: 844}, {width: 844, height: 390},
                   {width: 360, height: 640}, {width: 640, height: 360},
                   {width: 820, height: 1180}];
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
            // A tablet's too: not a narrow picture beside the text.
            assert.ok(viewport.width < 700 || screen.width >= viewport.width * 0.9,
                      `standing up, the picture is as wide as the screen (${what}): ${screen.width}`);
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

  async 'the first tap on the picture moves nothing and opens the entry under it'(browser, server) {
    Needs('touch');
    for (const viewport of [{width: 844, height: 390}, {width: 390, height: 844},
                            {width: 640, height: 360}]) {
      const what = `${viewport.width} x ${viewport.height}`;
      const {page, problems} = await OpenPage(browser, server.url,
                                              {...viewport, isMobile: true, hasTouch: true});
      const layout = () => page.evaluate(() => ['#screen', '#touch-keys'].map((selector) =>
        JSON.stringify(document.querySelector(selector).getBoundingClientRect())));
      const before = await layout();
      await AskAndCompare(page, [{what: `a first tap on main entry 2 (${what})`, act: async () => {
        const at = await PagePoint(page, 68, 110);
        await page.touchscreen.tap(at.x, at.y);
      }, keys: ['down', 'enter']}], `first-tap-${viewport.width}`);
      assert.deepEqual(await layout(), before, `the picture and keys stay where they were (${what})`);
      ExpectNoProblems(problems);
      await page.close();
    }
  },

  async 'taps on entries and a stubbed gamepad walk the menus'(browser, server) {
    Needs('touch');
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
};

RunTests(tests);
