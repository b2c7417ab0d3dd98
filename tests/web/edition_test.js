// The static edition of an issue (velmira-issue edition) in headless
// Chromium, at a desktop and a phone width: axe-core finds no serious or
// critical violation on any page, every link and picture resolves (over
// HTTP and from file://), the pictures stand at 4:3 within the width, and
// no page scrolls sideways.
//   node tests/web/edition_test.js VELMIRA_ISSUE ISSUE_DIR
// With VELMIRA_EDITION_SHOTS=FOLDER it also saves screenshots of the index,
// an article page and the contact sheet at both widths there.
'use strict';

const assert = require('assert/strict');
const {spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {pathToFileURL} = require('url');
const {LaunchBrowser, StartServer, WatchProblems} = require('./browser.js');

const [tool, issue] = process.argv.slice(2).map((file) => path.resolve(file));
if (!tool || !issue) {
  console.error('usage: node tests/web/edition_test.js VELMIRA_ISSUE ISSUE_DIR');
  process.exit(64);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmira-edition-test-'));
const site = path.join(work, 'edition');
const shots = process.env.VELMIRA_EDITION_SHOTS;
const axeSource = require.resolve('axe-core/axe.min.js');

const kViewports = {
  desktop: {width: 1280, height: 800},
  phone: {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
};

// The links, pictures and style sheets of the page as absolute URLs, and the
// ids it holds, with its pictures' loaded sizes and shown boxes.
async function PageFacts(page) {
  return page.evaluate(() => ({
    links: [...document.querySelectorAll('a[href], link[href]')].map((a) => a.href),
    ids: [...document.querySelectorAll('[id]')].map((element) => element.id),
    pictures: [...document.images].map((image) => {
      const box = image.getBoundingClientRect();
      return {src: image.src, loaded: image.complete && image.naturalWidth > 0,
              width: box.width, height: box.height, right: box.right};
    }),
    scrollWidth: document.scrollingElement.scrollWidth,
    innerWidth: window.innerWidth,
    headings: [...document.querySelectorAll('h1, h2, h3, h4, h5, h6')].map((h) => h.tagName),
    // Each article page's picture bottom and its text's top.
    pages: [...document.querySelectorAll('.page')].map((page) => ({
      pictureBottom: page.querySelector('img').getBoundingClientRect().bottom,
      textTop: page.querySelector('pre').getBoundingClientRect().top,
    })),
  }));
}

// Problems with the page's headings: one h1 first, no level skipped.
function HeadingProblems(headings) {
  const problems = [];
  if (headings[0] !== 'H1' || headings.filter((h) => h === 'H1').length !== 1) {
    problems.push(`headings ${headings.join(' ')}: not one h1 first`);
  }
  for (let i = 1; i < headings.length; ++i) {
    if (Number(headings[i][1]) > Number(headings[i - 1][1]) + 1) {
      problems.push(`heading ${headings[i]} after ${headings[i - 1]}`);
    }
  }
  return problems;
}

async function Axe(page) {
  await page.addScriptTag({path: axeSource});
  const result = await page.evaluate(async () => {
    // eslint-disable-next-line no-undef
    const run = await axe.run(document, {resultTypes: ['violations']});
    return run.violations.map((v) => ({id: v.id, impact: v.impact, help: v.help,
                                       nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 3)}));
  });
  return result.filter((v) => v.impact === 'serious' || v.impact === 'critical');
}

// Opens every page of the edition at base and checks it; the ids of each
// page, for the anchors other pages link to.
async function CheckEverything(browser, base, viewport, withAxe) {
  const problems = [];
  const pages = fs.readdirSync(site).filter((name) => name.endsWith('.html')).sort();
  const ids = {};
  const links = [];
  for (const name of pages) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    const watched = WatchProblems(page);
    await page.goto(new URL(name, base).href, {waitUntil: 'load'});
    const facts = await PageFacts(page);
    ids[name] = new Set(facts.ids);
    for (const link of facts.links) links.push({from: name, link});
    for (const picture of facts.pictures) {
      if (!picture.loaded) problems.push(`${name}: ${picture.src} did not load`);
      if (Math.abs(picture.width / picture.height - 4 / 3) > 0.02) {
        problems.push(`${name}: ${picture.src} shown ${picture.width} x ${picture.height}, not 4:3`);
      }
      if (picture.right > facts.innerWidth + 0.5) {
        problems.push(`${name}: ${picture.src} reaches past the width (${picture.right})`);
      }
    }
    if (facts.scrollWidth > facts.innerWidth) {
      problems.push(`${name}: scrolls sideways (${facts.scrollWidth} > ${facts.innerWidth})`);
    }
    problems.push(...HeadingProblems(facts.headings).map((p) => `${name}: ${p}`));
    // On a phone the text stands below the picture, not squeezed beside it.
    if (viewport.isMobile && facts.pages.some((p) => p.textTop < p.pictureBottom)) {
      problems.push(`${name}: a page's text stands beside its picture on a phone`);
    }
    if (withAxe) {
      for (const v of await Axe(page)) {
        problems.push(`${name}: axe ${v.impact} ${v.id} (${v.help}) at ${v.nodes.join(', ')}`);
      }
    }
    problems.push(...watched.map((p) => `${name}: ${p}`));
    await page.close();
  }
  // Every link inside the edition names a file of it, and an anchor there.
  for (const {from, link} of links) {
    const url = new URL(link);
    const target = new URL(url.pathname, base);
    const relative = decodeURIComponent(target.href.slice(base.length));
    if (!target.href.startsWith(base)) {
      problems.push(`${from}: ${link} leads out of the edition`);
      continue;
    }
    if (!fs.existsSync(path.join(site, relative)) || !fs.statSync(path.join(site, relative)).isFile()) {
      problems.push(`${from}: ${link} names no file of the edition`);
    } else if (url.hash && !(ids[relative] && ids[relative].has(decodeURIComponent(url.hash.slice(1))))) {
      problems.push(`${from}: ${link}: no ${url.hash} in ${relative}`);
    }
  }
  return {problems, pages: pages.length, links: links.length};
}

// edition.json parses and names the edition's own files: each menu's
// picture and pages, each article's page with one anchor a page.
function StructureProblems() {
  const problems = [];
  const edition = JSON.parse(fs.readFileSync(path.join(site, 'edition.json'), 'utf8'));
  const exists = (file) => fs.existsSync(path.join(site, file.split('#')[0]));
  if (typeof edition.name !== 'string' || typeof edition.farewell !== 'string') {
    problems.push('edition.json: no name or farewell');
  }
  for (const menu of edition.menus) {
    if (!exists(menu.picture)) problems.push(`menu ${menu.id}: no ${menu.picture}`);
    for (const entry of menu.entries) {
      if (!exists(entry.leadsTo)) problems.push(`menu ${menu.id}: ${entry.title} leads to nothing`);
      const [x, y, width, height] = entry.rect;
      if (!(x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= 320 && y + height <= 200)) {
        problems.push(`menu ${menu.id}: ${entry.title}'s rectangle ${entry.rect} is off the screen`);
      }
    }
  }
  for (const article of edition.articles) {
    const html = fs.readFileSync(path.join(site, article.page), 'utf8');
    const anchors = html.match(/<section id="p\d+"/g) || [];
    if (anchors.length !== article.pages.length) {
      problems.push(`${article.file}: ${article.pages.length} pages, ${anchors.length} on its page`);
    }
    article.pages.forEach((page, i) => {
      if (page.number !== i + 1 || !exists(page.picture)) {
        problems.push(`${article.file}: page ${i + 1} is ${page.number}, picture ${page.picture}`);
      }
    });
  }
  if (edition.articles.length !== 9) problems.push(`${edition.articles.length} articles, not 9`);
  return problems;
}

async function SaveShots(browser, base) {
  fs.mkdirSync(shots, {recursive: true});
  for (const [width, viewport] of Object.entries(kViewports)) {
    for (const name of ['index.html', 'zab.html', 'contact.png']) {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      await page.goto(new URL(name, base).href, {waitUntil: 'load'});
      await page.screenshot({path: path.join(shots, `${path.parse(name).name}-${width}.png`),
                             fullPage: name !== 'contact.png'});
      await page.close();
    }
  }
}

(async () => {
  const made = spawnSync(tool, ['edition', issue, site]);
  assert.equal(made.status, 0, `velmira-issue edition failed: ${made.stderr}`);
  let failed = 0;
  const structure = StructureProblems();
  if (structure.length) {
    ++failed;
    console.log(`FAIL  edition.json\n      ${structure.join('\n      ')}`);
  } else {
    console.log('ok    edition.json names the files of the edition');
  }
  const server = await StartServer(site);
  const {browser, close} = await LaunchBrowser();
  const bases = {http: server.url, file: pathToFileURL(site).href + '/'};
  for (const [width, viewport] of Object.entries(kViewports)) {
    for (const [scheme, base] of Object.entries(bases)) {
      // axe needs the page served: from file:// it cannot read the style sheet's rules.
      const {problems, pages, links} = await CheckEverything(browser, base, viewport,
                                                             scheme === 'http');
      if (problems.length) {
        ++failed;
        console.log(`FAIL  ${width} over ${scheme}\n      ${problems.join('\n      ')}`);
      } else {
        console.log(`ok    ${width} over ${scheme}: ${pages} pages, ${links} links` +
                    (scheme === 'http' ? ', axe clean' : ''));
      }
    }
  }
  if (shots) await SaveShots(browser, server.url);
  await close();
  await server.close();
  fs.rmSync(work, {recursive: true, force: true});
  console.log(failed === 0 ? 'edition tests: all passed' : `edition tests: ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
