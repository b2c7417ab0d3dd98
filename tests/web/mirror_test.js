// The accessible mirror of the place: the menu as a list for screen readers,
// page turns announced, and no serious axe-core violation.
//   node tests/web/mirror_test.js VELMIRA SITE_DIR (see page_harness.js)
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const {OpenPage, PagePoint, ExpectNoProblems, EndText, NextWait, HeardMenu, SeriousViolations,
       kMainEntries, RunTests} = require('./page_harness.js');

const tests = {
  async 'screen readers: the menu as a list following keys and pointer, page turns announced'(
      browser, server) {
    const {page, problems} = await OpenPage(browser, server.url);
    assert.equal(await page.evaluate(() => document.querySelector('h1').textContent), 'Velmira #1');
    assert.deepEqual(await HeardMenu(page), {
      name: 'MENU GŁÓWNE', options: kMainEntries, selected: ['ARTYKUŁY'], active: 'ARTYKUŁY',
      announced: 'MENU GŁÓWNE: ARTYKUŁY, 1 of 5', title: 'Velmira #1 — MENU GŁÓWNE'});
    await page.keyboard.press('ArrowDown');
    await NextWait(page);
    let heard = await HeardMenu(page);
    assert.deepEqual([heard.selected, heard.active, heard.announced],
                     [['HUMOR'], 'HUMOR', 'HUMOR, 2 of 5'], 'after Down');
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
    assert.equal(heard.announced, 'ARTYKUŁY: MIEJSCE NA TWÓJ ARTYKUŁ, 1 of 4');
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
    assert.equal(first.announced, 'OD REDAKCJI, page 1 of 3');
    assert.equal(first.lines[0], source.split('\n')[0].toUpperCase());
    assert.ok(first.listHidden, 'no menu list in an article');
    assert.equal(first.lines.length, 20, 'one page of 20 lines');
    await page.keyboard.press('ArrowRight');
    await NextWait(page);
    const second = await panel();
    assert.equal(second.announced, 'page 2 of 3');
    assert.equal(await page.title(), 'Velmira #1 — OD REDAKCJI, page 2/3');
    assert.notDeepEqual(second.lines, first.lines, 'the panel follows the page turn');
    await page.keyboard.press('ArrowLeft');
    await NextWait(page);
    assert.deepEqual(await panel(), {...first, announced: 'page 1 of 3'});
    await page.keyboard.press('Escape');
    await NextWait(page);
    heard = await HeardMenu(page);
    assert.deepEqual([heard.name, heard.active], ['MENU GŁÓWNE', 'OD REDAKCJI']);
    ExpectNoProblems(problems);
  },

  async 'the text panel keeps the keys: the menu list, the article opened from it, and back'(
      browser, server) {
    const {page, problems} = await OpenPage(browser, server.url);
    await page.click('#text-toggle');
    await page.focus('#menu');
    const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
    // Down to OD REDAKCJI, opened, its pages turned, and back to the menu.
    const steps = [
      {key: 'ArrowDown', focus: 'menu', announced: 'HUMOR, 2 of 5'},
      {key: 'ArrowDown', focus: 'menu', announced: 'OD REDAKCJI, 3 of 5'},
      {key: 'Enter', focus: 'article', announced: 'OD REDAKCJI, page 1 of 3'},
      {key: 'ArrowRight', focus: 'article', announced: 'page 2 of 3'},
      {key: 'ArrowLeft', focus: 'article', announced: 'page 1 of 3'},
      {key: 'Escape', focus: 'menu', announced: 'MENU GŁÓWNE: OD REDAKCJI, 3 of 5'},
      {key: 'ArrowUp', focus: 'menu', announced: 'HUMOR, 2 of 5'},
    ];
    // A panel narrower than the article's lines keeps them as they are.
    const shownLines = () => page.evaluate(() => {
      const text = document.getElementById('article-text');
      if (text.hidden) return null;
      const shown = Math.round(text.getBoundingClientRect().height /
                               parseFloat(getComputedStyle(text).lineHeight));
      return [shown, text.textContent.replace(/\n$/, '').split('\n').length];
    });
    for (const {key, focus, announced} of steps) {
      await page.keyboard.press(key);
      await NextWait(page);
      const heard = await page.evaluate(() => document.getElementById('announce').textContent);
      assert.deepEqual([await focused(), heard], [focus, announced], `after ${key}`);
      assert.deepEqual(await SeriousViolations(page), [], `axe after ${key}`);
      if (focus === 'article') {
        await page.setViewport({width: 700, height: 400});
        const [shown, lines] = await shownLines();
        assert.ok(lines >= 19, `a page of the article, after ${key}: ${lines} lines`);
        assert.equal(shown, lines, `the page's lines, none broken, after ${key}`);
        await page.setViewport({width: 800, height: 600});
      }
    }
    ExpectNoProblems(problems);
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
};

RunTests(tests);
