// The shelf (velmira-issue shelf) of three issues in headless Chromium: at a
// desktop and a phone width, in Polish and in English, axe-core finds no
// serious or critical violation on the shelf's pages and the editions';
// every link and anchor resolves over HTTP and from file://; a search with
// and without diacritics and in another form finds issue #2's page, each hit
// linking to the edition's page and to the reader at it, which shows what
// velmira shows there; from file:// the search and the reader say they need
// http(s); the reader keeps an issue it opened for reading offline, and its
// worker removes the issues read longest ago beyond 32, or when the storage
// is nearly full.
//   node tests/web/shelf_test.js VELMIRA_ISSUE SITE_DIR
'use strict';

const assert = require('assert/strict');
const {spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {pathToFileURL} = require('url');
const {LaunchBrowser, StartServer, WatchProblems, CanvasRgb, ReadPngRgb,
       PictureDifference} = require('./browser.js');

const [tool, page] = process.argv.slice(2).map((file) => path.resolve(file));
if (!tool || !page) {
  console.error('usage: node tests/web/shelf_test.js VELMIRA_ISSUE SITE_DIR');
  process.exit(64);
}
const bin = path.resolve(path.dirname(tool), '..', '..');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmira-shelf-test-'));
const axeSource = require.resolve('axe-core/axe.min.js');
const kBase = 'https://example.org/shelf/';

const kViewports = {
  desktop: {width: 1280, height: 800},
  phone: {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
};

// The shelf of the script tests' fixture, in language, built into a folder.
function MakeShelf(language) {
  const shelf = path.join(work, `shelf-${language}`);
  const fixture = path.join(__dirname, '..', 'scripts', 'support');
  const made = spawnSync('bash', ['-c', `source "${fixture}/checks.sh"; source "${fixture}/shelf_fixture.sh";
    make_shelf "$0" "$1" && echo "language = $2" >>"$0/shelf.ini"`, shelf, kBase, language],
  {env: {...process.env, bin, tool}});
  assert.equal(made.status, 0, `the fixture failed: ${made.stderr}`);
  const site = path.join(work, `site-${language}`);
  const built = spawnSync(tool, ['shelf', shelf, site, '--page', page, '-j', '2']);
  assert.equal(built.status, 0, `velmira-issue shelf failed: ${built.stderr}`);
  return site;
}

async function Axe(tab) {
  await tab.addScriptTag({path: axeSource});
  const result = await tab.evaluate(async () => {
    // eslint-disable-next-line no-undef
    const run = await axe.run(document, {resultTypes: ['violations']});
    return run.violations.map((v) => ({id: v.id, impact: v.impact, help: v.help,
                                       nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 3)}));
  });
  return result.filter((v) => v.impact === 'serious' || v.impact === 'critical');
}

// The shelf's own pages and every edition's, from the top.
function Pages(site) {
  const pages = fs.readdirSync(site).filter((name) => name.endsWith('.html'));
  for (const issue of fs.readdirSync(path.join(site, 'issues'))) {
    for (const name of fs.readdirSync(path.join(site, 'issues', issue))) {
      if (name.endsWith('.html')) pages.push(`issues/${issue}/${name}`);
    }
  }
  return pages.sort();
}

async function CheckPages(browser, site, base, viewport, withAxe) {
  const problems = [];
  const ids = {};
  const links = [];
  const pages = Pages(site);
  for (const name of pages) {
    const tab = await browser.newPage();
    await tab.setViewport(viewport);
    const watched = WatchProblems(tab);
    await tab.goto(new URL(name, base).href, {waitUntil: 'load'});
    const facts = await tab.evaluate(() => ({
      links: [...document.querySelectorAll('a[href], link[href], img[src], script[src]')]
        .map((a) => a.href || a.src),
      ids: [...document.querySelectorAll('[id]')].map((element) => element.id),
      broken: [...document.images].filter((image) => !(image.complete && image.naturalWidth))
        .map((image) => image.src),
      scrollWidth: document.scrollingElement.scrollWidth,
      innerWidth: window.innerWidth,
    }));
    ids[name] = new Set(facts.ids);
    for (const link of facts.links) links.push({from: name, link});
    for (const src of facts.broken) problems.push(`${name}: ${src} did not load`);
    if (facts.scrollWidth > facts.innerWidth) {
      problems.push(`${name}: scrolls sideways (${facts.scrollWidth} > ${facts.innerWidth})`);
    }
    if (withAxe) {
      for (const v of await Axe(tab)) {
        problems.push(`${name}: axe ${v.impact} ${v.id} (${v.help}) at ${v.nodes.join(', ')}`);
      }
    }
    // Over file:// the search page says why it finds nothing; that is no fault.
    problems.push(...watched.filter((p) => !(base.startsWith('file:') && /search\//.test(p)))
      .map((p) => `${name}: ${p}`));
    await tab.close();
  }
  for (const {from, link} of links) {
    if (link.startsWith(kBase)) continue;  // the canonical address, the feed's and Open Graph's
    const url = new URL(link);
    const target = new URL(url.pathname, base).href;
    if (!target.startsWith(base)) {
      problems.push(`${from}: ${link} leads out of the shelf`);
      continue;
    }
    let relative = decodeURIComponent(target.slice(base.length));
    if (relative === '' || relative.endsWith('/')) relative += 'index.html';
    const file = path.join(site, relative);
    if (!fs.existsSync(file) || !fs.statSync(file).isFile()) {
      problems.push(`${from}: ${link} names no file of the shelf`);
    } else if (url.hash && !(ids[relative] && ids[relative].has(decodeURIComponent(url.hash.slice(1))))) {
      problems.push(`${from}: ${link}: no ${url.hash} in ${relative}`);
    }
    const issue = url.searchParams.get('issue');
    if (issue && !fs.existsSync(path.join(path.dirname(file), issue, 'index.json'))) {
      problems.push(`${from}: ${link}: the reader's issue is not there`);
    }
  }
  return {problems, pages: pages.length, links: links.length};
}

// The hits a query shows: each edition link and reader link, as shown.
async function Search(browser, base, query, opened) {
  const tab = opened || await browser.newPage();
  const watched = WatchProblems(tab);
  await tab.goto(new URL(`search.html?q=${encodeURIComponent(query)}`, base).href);
  await tab.waitForFunction(() => !/…$/.test(document.getElementById('status').textContent) &&
                                  document.getElementById('status').textContent !== '');
  const found = await tab.evaluate(() => ({
    status: document.getElementById('status').textContent,
    hits: [...document.querySelectorAll('#results li')].map((item) =>
      [...item.querySelectorAll('a')].map((a) => a.getAttribute('href')).concat(
        item.querySelector('.line').textContent)),
    elements: document.querySelectorAll('#results *:not(li, p, a)').length,
  }));
  await tab.close();
  return {...found, problems: watched};
}

// The hit's reader link opens issue #2 at odr's first page: its picture
// below the title (the title moves) is velmira's own, reached by the keys.
async function ReaderAtHit(browser, base, site) {
  const folder = path.join(work, 'native');
  fs.mkdirSync(folder, {recursive: true});
  fs.writeFileSync(path.join(folder, 'script.txt'),
                   'idle\nkey down\nidle\nkey down\nidle\nkey enter\nidle\nshot odr.png\n');
  const issue = path.join(path.dirname(site), 'shelf-pl', 'drugi', 'issue');
  const run = spawnSync(path.join(bin, 'app', 'velmira'), ['--script', 'script.txt', issue],
                        {cwd: folder});
  if (run.status !== 0) return [`velmira failed: ${run.stderr}`];
  const expected = ReadPngRgb(path.join(folder, 'odr.png')).rgb;
  const found = await Search(browser, base, 'ksiazka');
  if (found.hits.length !== 1) return [`${found.hits.length} hits`];
  const tab = await browser.newPage();
  const watched = WatchProblems(tab);
  await tab.goto(new URL(found.hits[0][1], base).href);
  await tab.evaluate(() => window.velmira.holdAtNextWait());
  const below = (rgb) => rgb.subarray(30 * 320 * 3);
  const difference = PictureDifference(below(expected), below(await CanvasRgb(tab)));
  await tab.close();
  return [...(difference ? [`rows 30-199: ${difference}`] : []),
          ...watched.filter((p) => !/issue\.ini/.test(p))];
}

// The reader opened at issue #2 twice (the second time under its worker),
// then with no network: the magazine runs from what the worker kept.
async function ReaderKeeps(browser, base) {
  const problems = [];
  const context = await browser.createBrowserContext();
  try {
    const reader = `${base}reader/?issue=${encodeURIComponent('../issues/drugi/issue/')}`;
    const tab = await context.newPage();
    await tab.goto(reader);
    await tab.evaluate(() => navigator.serviceWorker.ready);
    await tab.goto(reader);
    await tab.evaluate(() => window.velmira.holdAtNextWait());
    const problemsOnline = await tab.evaluate(() => document.getElementById('problems').hidden ?
      '' : document.getElementById('problems').textContent);
    // The issues' cache is the worker's own: named after its scope, ending in 'issues'.
    const kept = await tab.evaluate(async () => {
      const name = (await caches.keys()).find((cache) => cache.endsWith(' issues'));
      return name ? (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname) : [];
    });
    for (const file of ['file001.dat', 'file002.dat', 'odr.vel', 'index.json']) {
      if (!kept.includes(`/issues/drugi/issue/${file}`)) problems.push(`${file} is not kept`);
    }
    const watched = WatchProblems(tab);
    await tab.setOfflineMode(true);
    await tab.goto(reader);
    await tab.evaluate(() => window.velmira.holdAtNextWait());
    // What the issue itself says (a warning of its issue.ini) is said offline too, and no more.
    const problemsOffline = await tab.evaluate(() => document.getElementById('problems').hidden ?
      '' : document.getElementById('problems').textContent);
    if (problemsOffline !== problemsOnline) problems.push(`offline: ${problemsOffline}`);
    problems.push(...watched);
  } finally {
    await context.close();
  }
  return problems;
}

// A query of two words on an index of four issues: alfa on every page of
// each (a chunk an issue), beta on two pages of issue 2 alone. The page
// finds those two pages, fetching only the chunks of alfa that span issue
// 2, not every chunk.
async function TwoWordsFetchLess(browser, site) {
  const folder = path.join(work, 'two-words');
  for (const part of ['w', 'h', 'i']) fs.mkdirSync(path.join(folder, 'search', part), {recursive: true});
  const icon = fs.readFileSync(path.join(site, 'search.html'), 'utf8').match(/rel="icon" href="([^"]+)"/)[1];
  for (const file of ['search.html', 'search.js', 'shelf.css', icon]) {
    fs.mkdirSync(path.dirname(path.join(folder, file)), {recursive: true});
    fs.copyFileSync(path.join(site, file), path.join(folder, file));
  }
  const json = (file, value) => fs.writeFileSync(path.join(folder, 'search', file), JSON.stringify(value));
  const issues = [0, 1, 2, 3];
  json('i/0.json', issues.map((i) => ({p: `issues/i${i}/`, n: `I${i}`, d: '', t: {mk2: 'MK2'}})));
  for (const i of issues) {
    json(`h/alfa-${i}.json`, [...Array(100).keys()].map((p) => [i, 'mk2', p + 1, 'alfa']));
  }
  json('w/alf.json', {f: {}, s: {alfa: {n: 400, c: 4, k: [0, 1, 2, 3, 3]}}});
  json('w/bet.json', {f: {}, s: {beta: {n: 2, h: [[2, 'mk2', 7, 'alfa beta'], [2, 'mk2', 50, 'alfa beta']]}}});
  const server = await StartServer(folder);
  const tab = await browser.newPage();
  const asked = [];
  tab.on('request', (request) => asked.push(new URL(request.url()).pathname));
  const found = await Search(browser, server.url, 'alfa beta', tab);
  await server.close();
  const problems = [...found.problems];
  const hits = found.hits.map((hit) => hit[0]);
  if (JSON.stringify(hits) !== JSON.stringify(['issues/i2/mk2.html#p7', 'issues/i2/mk2.html#p50'])) {
    problems.push(`hits ${JSON.stringify(hits)}`);
  }
  const chunks = asked.filter((file) => file.includes('/search/h/')).map((file) => file.split('/').pop());
  if (JSON.stringify(chunks.sort()) !== JSON.stringify(['alfa-1.json', 'alfa-2.json'])) {
    problems.push(`fetched the chunks ${JSON.stringify(chunks)}`);
  }
  return problems;
}

// The worker keeps at most 32 issue folders, the one read longest ago
// removed first, and one more whenever its storage estimate is over 80 %
// full (overridden in the worker): folders kept/N/ of index.json alone.
async function WorkerRemovesOldIssues(browser, base, site) {
  const problems = [];
  for (let n = 1; n <= 40; ++n) {
    fs.mkdirSync(path.join(site, 'kept', String(n)), {recursive: true});
    fs.writeFileSync(path.join(site, 'kept', String(n), 'index.json'), '{"files": []}\n');
  }
  const context = await browser.createBrowserContext();
  try {
    const reader = `${base}reader/`;
    const tab = await context.newPage();
    await tab.goto(reader);
    await tab.evaluate(() => navigator.serviceWorker.ready);
    await tab.goto(reader);
    const worker = await (await context.waitForTarget((t) => t.type() === 'service_worker')).worker();
    const storageUsed = (percent) => worker.evaluate((usage) => {
      navigator.storage.estimate = async () => ({usage, quota: 100});
    }, percent);
    const read = async (n) => {
      const ok = await tab.evaluate(async (address) => (await fetch(address)).ok,
                                    `${new URL(base).pathname}kept/${n}/index.json`);
      if (!ok) problems.push(`kept/${n}/index.json did not load`);
    };
    const expect = async (what, want) => {
      const kept = await tab.evaluate(async () => {
        const name = (await caches.keys()).find((cache) => cache.endsWith(' issues'));
        const keys = name ? await (await caches.open(name)).keys() : [];
        return keys.map((request) => new URL(request.url).pathname.match(/\/kept\/(\d+)\//))
          .filter((match) => match).map((match) => Number(match[1])).sort((a, b) => a - b);
      });
      if (JSON.stringify(kept) !== JSON.stringify(want)) {
        problems.push(`${what}: kept ${JSON.stringify(kept)}, want ${JSON.stringify(want)}`);
      }
    };
    const from = (first, last) => [...Array(last - first + 1).keys()].map((i) => first + i);
    await storageUsed(10);
    for (let n = 1; n <= 33; ++n) await read(n);
    await expect('33 issues read', from(2, 33));
    await read(5);  // the newest now
    await read(34);
    await expect('5 read again, then 34', from(3, 34));
    await storageUsed(90);
    await read(20);
    await expect('storage full, 20 read again', from(4, 34));
    await read(35);
    await read(36);
    await expect('storage full, 35 and 36 read', [5, ...from(7, 36)]);
  } finally {
    await context.close();
  }
  return problems;
}

(async () => {
  let failed = 0;
  const report = (name, problems, ok) => {
    if (problems.length) {
      ++failed;
      console.log(`FAIL  ${name}\n      ${problems.join('\n      ')}`);
    } else {
      console.log(`ok    ${name}${ok ? `: ${ok}` : ''}`);
    }
  };
  const {browser, close} = await LaunchBrowser();
  for (const language of ['pl', 'en']) {
    const site = MakeShelf(language);
    const server = await StartServer(site);
    const bases = {http: server.url, file: pathToFileURL(site).href + '/'};
    for (const [width, viewport] of Object.entries(kViewports)) {
      for (const [scheme, base] of Object.entries(bases)) {
        // axe needs the pages served: from file:// it cannot read the style sheet's rules.
        const {problems, pages, links} = await CheckPages(browser, site, base, viewport,
                                                          scheme === 'http');
        report(`${language}, ${width} over ${scheme}`, problems,
               `${pages} pages, ${links} links${scheme === 'http' ? ', axe clean' : ''}`);
      }
    }
    if (language === 'pl') {
      const kHit = ['issues/drugi/odr.html#p1',
                    `reader/?issue=${encodeURIComponent('../issues/drugi/issue/')}&at=odr%3A1`,
                    'O KSIĄŻKACH, KTÓRE CZYTAMY: ŹRÓDŁO WIEDZY.'];
      for (const query of ['źródło', 'ZRODLO', 'ksiazka', 'KSIĄŻKACH', 'ksiazk', 'książka czytamy']) {
        const found = await Search(browser, server.url, query);
        const problems = [...found.problems];
        if (JSON.stringify(found.hits) !== JSON.stringify([kHit])) {
          problems.push(`hits ${JSON.stringify(found.hits)}`);
        }
        if (found.elements) problems.push('a hit holds elements of its text');
        report(`search for ${query}`, problems, found.status);
      }
      const nothing = await Search(browser, server.url, 'zqxwv');
      report('search for a word found nowhere', nothing.hits.length ? ['it found something'] : [],
             nothing.status);
      report('a search for two words fetches only the chunks that can match',
             await TwoWordsFetchLess(browser, site), 'two chunks of four');
      const common = await Search(browser, server.url, 'velmira');
      report('search for a common word', common.hits.length < 2 ? [`${common.hits.length} hits`] : [],
             common.status);
      report('the reader opens at the hit\'s page', await ReaderAtHit(browser, server.url, site),
             'its picture is velmira\'s own there');
      report('the reader keeps an issue it opened, for offline',
             await ReaderKeeps(browser, server.url), '');
      report('the worker removes the issues read longest ago', await WorkerRemovesOldIssues(
        browser, server.url, site), 'at most 32, and one more when the storage is full');
      const tab = await browser.newPage();
      await tab.goto(new URL('search.html?q=zrodlo', bases.file).href);
      const said = await tab.evaluate(() => document.getElementById('status').textContent);
      report('search from file://', /http\(s\)/.test(said) ? [] : [`it says "${said}"`], said);
      await tab.goto(new URL(`reader/index.html?issue=${encodeURIComponent('../issues/drugi/issue/')}`,
                             bases.file).href);
      await tab.waitForFunction(() => /http/.test(document.getElementById('loading').textContent),
                                {timeout: 10000}).catch(() => {});
      const reader = await tab.evaluate(() => document.getElementById('loading').textContent);
      report('the reader from file://', /http/.test(reader) ? [] : [`it says "${reader}"`], reader);
      await tab.close();
    }
    await server.close();
  }
  await close();
  fs.rmSync(work, {recursive: true, force: true});
  console.log(failed === 0 ? 'shelf tests: all passed' : `shelf tests: ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
