// The page's languages: a Polish browser gets both sides of the page in
// Polish, and the switch changes them at once.
//   node tests/web/languages_test.js VELMIRA SITE_DIR (see page_harness.js)
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const {StartServer} = require('./browser.js');
const {site, MakeIssue, NewPage, BrowserLanguages, OpenPage, ExpectNoProblems, EndText, NextWait,
       NextFrames, SeriousViolations, RunTests} = require('./page_harness.js');

const tests = {
  async 'a visit fetches the catalogue of its language only, which holds the page\'s texts only'(browser, server) {
    for (const [languages, catalogues] of [[['en-US'], []], [['pl-PL'], ['/locale/pl.json']]]) {
      const page = await NewPage(browser);
      await BrowserLanguages(page, languages);
      const asked = [];
      page.on('request', (request) => asked.push(new URL(request.url()).pathname));
      await page.goto(server.url);
      await page.evaluate(() => window.velmira.holdAtNextWait());
      await page.evaluate(() => navigator.serviceWorker.ready);
      assert.deepEqual(asked.filter((name) => name.startsWith('/locale/')), catalogues, `${languages}`);
      // The worker keeps the catalogue this reader fetched, for the next visit with no network.
      const kept = await page.evaluate(async () => {
        const found = [];
        for (const name of await caches.keys()) {
          for (const request of await (await caches.open(name)).keys()) {
            const where = new URL(request.url).pathname;
            if (where.startsWith('/locale/')) found.push(where);
          }
        }
        return found;
      });
      assert.deepEqual(kept, catalogues, `${languages}: in the worker's cache`);
      // The sample's names are the page's own: no index asked for first.
      assert.ok(!asked.includes('/issue/index.json'), `${languages}: ${asked}`);
      await page.close();
    }
    const catalogue = JSON.parse(fs.readFileSync(path.join(site, 'locale/pl.json'), 'utf8')).messages;
    // The page's, the C++ in it, and none of the tools'.
    assert.equal(catalogue.Fullscreen, 'Pełny ekran');
    assert.equal(catalogue['%s, page %d/%d'], '%s, strona %d/%d');
    assert.equal(catalogue['warning: an empty article (only blank lines); its pages show nothing'],
                 undefined);
  },

  async 'the words around the magazine are in the page\'s language, its own stay Polish'(browser, server) {
    const cases = [
      {languages: ['en-US'], menu: 'HUMOR, 2 of 5', article: 'OD REDAKCJI, page 1 of 3',
       turned: 'page 2 of 3', title: 'Velmira #1 — OD REDAKCJI, page 2/3'},
      {languages: ['pl-PL'], menu: 'HUMOR, 2 z 5', article: 'OD REDAKCJI, strona 1 z 3',
       turned: 'strona 2 z 3', title: 'Velmira #1 — OD REDAKCJI, strona 2/3'},
    ];
    // The region's language, and the parts of it in Polish.
    const heard = (page) => page.evaluate(() => {
      const announce = document.getElementById('announce');
      return [announce.textContent, announce.lang,
              [...announce.querySelectorAll('[lang]')].map((part) => `${part.lang}:${part.textContent}`)];
    });
    for (const {languages, menu, article, turned, title} of cases) {
      const language = languages[0].slice(0, 2);
      // Fast, so that the program tells its place before the issue's last file is in.
      const {page, problems} = await OpenPage(browser, `${server.url}?speed=100`, null, false, languages);
      await page.waitForNetworkIdle();
      await NextFrames(page);
      assert.equal(await page.title(), 'Velmira #1 — MENU GŁÓWNE', `${language}: the title once all is in`);
      await page.keyboard.press('ArrowDown');
      await NextWait(page);
      assert.deepEqual(await heard(page), [menu, language, ['pl:HUMOR']], language);
      for (const key of ['ArrowDown', 'Enter']) {
        await page.keyboard.press(key);
        await NextWait(page);
      }
      assert.deepEqual(await heard(page), [article, language, ['pl:OD REDAKCJI']], language);
      await page.keyboard.press('ArrowRight');
      await NextWait(page);
      assert.deepEqual(await heard(page), [turned, language, []], language);
      assert.equal(await page.title(), title, language);
      // The end: no panel left with the main menu's heading.
      for (const key of ['Escape', 'ArrowDown', 'ArrowDown']) {
        await page.keyboard.press(key);
        await NextWait(page);
      }
      await page.keyboard.press('Enter');
      await page.evaluate(() => window.velmira.goOn());
      await EndText(page);
      await page.click('#text-toggle');
      assert.ok(await page.evaluate(() => document.getElementById('article').hidden),
                `${language}: no text panel at the end`);
      assert.deepEqual(await SeriousViolations(page), [], `${language}: axe at the end`);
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
};

RunTests(tests);
