// The page as a whole: installable and offline, a new build picked up, the
// server's precompressed files, ?autostart=0's poster, and the
// Content-Security-Policy.
//   node tests/web/page_test.js VELMIRA SITE_DIR (see page_harness.js)
'use strict';

const assert = require('assert/strict');
const {spawn, spawnSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const {StartServer, WatchProblems} = require('./browser.js');
const {sampleIssue, work, sleep, kIssueFiles, NativeRun, MakeIssue, NewPage, OpenPage,
       ExpectPicture, PressAndCompare, KeyboardPress, PressKeys, ExpectNoProblems, site,
       Needs, RunTests} = require('./page_harness.js');

const tests = {
  async 'installable as an app: manifest, icons and worker'(browser, server) {
    Needs('cdp');
    // Not from a private window, as the fresh contexts of the other tests are.
    const installable = await NewPage(browser);
    await installable.goto(server.url);
    await installable.evaluate(() => navigator.serviceWorker.ready);
    const client = await installable.createCDPSession();
    assert.deepEqual((await client.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const manifest = JSON.parse((await client.send('Page.getAppManifest')).data);
    assert.equal(manifest.display, 'standalone');
  },

  async 'offline after a first visit: the magazine from the cache, ?issue= says no network'(browser, server) {
    // A first visit in a profile of its own, then none of the network.
    const context = await browser.createBrowserContext();
    try {
      const keys = ['down', 'enter', 'down', 'enter', 'right'];
      const native = NativeRun('offline', sampleIssue, keys);
      const first = await context.newPage();
      await first.goto(server.url);
      await first.evaluate(() => window.velmira.holdAtNextWait());
      await first.evaluate(() => navigator.serviceWorker.ready);
      // Used once while online: "Save issue", and the poster of ?autostart=0.
      const zipBytes = () => first.evaluate(async () => (await (await fetch('issue.zip')).arrayBuffer()).byteLength);
      assert.equal(await zipBytes(), fs.statSync(path.join(site, 'issue.zip')).size);
      await first.goto(`${server.url}?autostart=0`);
      await first.waitForFunction(() => document.getElementById('screen').getContext('2d')
          .getImageData(0, 0, 320, 200).data.some((value, i) => i % 4 !== 3 && value !== 0));
      await first.close();

      // Offline the worker has both.
      const later = await context.newPage();
      await later.setOfflineMode(true);
      await later.goto(`${server.url}?autostart=0`);
      await later.waitForFunction(() => document.getElementById('screen').getContext('2d')
          .getImageData(0, 0, 320, 200).data.some((value, i) => i % 4 !== 3 && value !== 0),
                                  {timeout: 5000});
      assert.equal(await later.evaluate(async () => (await (await fetch('issue.zip')).arrayBuffer()).byteLength),
                   fs.statSync(path.join(site, 'issue.zip')).size, 'issue.zip offline');
      await later.close();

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

  async 'the page\'s modules as they are, under its policy, run the magazine as page.js does'(browser) {
    // The site with the page's source modules in place of the build's one
    // page.js, and index.html loading them as modules; the values the build
    // writes in are those of the joined page.js. Nothing precompressed of
    // what changed.
    const copy = path.join(work, 'site-modules');
    fs.cpSync(site, copy, {recursive: true});
    const sources = path.join(__dirname, '../../frontends/web/page');
    // Minified, page.js keeps these names: each is `NAME=JSON.parse('…')` or
    // `NAME=Number("…")` in a list of declarations.
    const joined = fs.readFileSync(path.join(site, 'page.js'), 'utf8');
    const built = ['kIssueFiles', 'kLinesPerPage', 'kLanguages'].map((name) => {
      const found = new RegExp(`[\\s,;{]${name} ?= ?(JSON\\.parse\\('[^']*'\\)|Number\\("[^"]*"\\))`)
          .exec(joined);
      assert.ok(found, `the joined page.js declares ${name}`);
      return `export const ${name} = ${found[1]};`;
    });
    for (const name of fs.readdirSync(copy)) {
      if (/^((page|start)\.js|index\.html)\.(gz|br)$/.test(name)) fs.rmSync(path.join(copy, name));
    }
    const modules = fs.readdirSync(sources)
        .filter((name) => name.endsWith('.js') && name !== 'sw.js');
    for (const name of modules) {
      fs.copyFileSync(path.join(sources, name), path.join(copy, name));
    }
    fs.writeFileSync(path.join(copy, 'build_values.js'), `${built.join('\n')}\n`);
    const html = fs.readFileSync(path.join(sources, 'index.html'), 'utf8');
    let modular = html;
    for (const script of ['start.js', 'page.js']) {
      const classic = `<script src="${script}" async></script>`;
      assert.ok(html.includes(classic), `index.html loads ${script}`);
      modular = modular.replace(classic, `<script type="module" src="${script}" async></script>`);
    }
    fs.writeFileSync(path.join(copy, 'index.html'), modular);
    const own = await StartServer(copy);
    try {
      const keys = ['down', 'enter', 'esc'];
      const native = NativeRun('modules', sampleIssue, keys);
      const {page, problems} = await OpenPage(browser, own.url);
      const loaded = new Set(await page.evaluate(() => performance.getEntriesByType('resource')
          .map((entry) => new URL(entry.name).pathname.slice(1))));
      assert.deepEqual(modules.filter((name) => !loaded.has(name)), [], 'every module loaded');
      await PressAndCompare(page, keys, native, KeyboardPress(page));
      assert.ok(await page.evaluate(() => window.velmira.place() !== null), 'the place mirrored');
      ExpectNoProblems(problems);
    } finally {
      await own.close();
    }
  },

  async 'the worker keeps what the first visit fetched without asking for it again'(browser) {
    const own = await StartServer(site);
    const asked = [];
    own.server.on('request', (request) => asked.push(new URL(request.url, 'http://host').pathname));
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.goto(own.url);
      await page.evaluate(() => window.velmira.holdAtNextWait());
      await page.evaluate(() => navigator.serviceWorker.ready);
      // The tab's icon is the browser's own to fetch (Chromium may twice).
      const twice = asked.filter((name, i) => asked.indexOf(name) !== i && !/^\/icon-/.test(name));
      assert.deepEqual(twice, [], `asked for again: ${asked.join(' ')}`);
      assert.ok(asked.includes('/sw.js') && asked.includes('/velmira.wasm'), asked.join(' '));
      // All of it kept: the next load with no network runs.
      await page.setOfflineMode(true);
      await page.reload();
      await page.evaluate(() => window.velmira.holdAtNextWait());
      assert.ok(await page.evaluate(() => window.velmira.running()));
    } finally {
      await context.close();
      await own.close();
    }
  },

  async 'two copies on one origin each keep their offline cache'(browser) {
    const parent = path.join(work, 'two-copies');
    for (const name of ['a', 'b']) fs.cpSync(site, path.join(parent, name), {recursive: true});
    const own = await StartServer(parent);
    const context = await browser.createBrowserContext();
    try {
      for (const name of ['a', 'b']) {
        const page = await context.newPage();
        await page.goto(`${own.url}${name}/`);
        await page.evaluate(() => window.velmira.holdAtNextWait());
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.close();
      }
      const keys = ['down', 'enter'];
      const native = NativeRun('two-copies-native', sampleIssue, keys);
      const page = await context.newPage();
      await page.evaluateOnNewDocument(() => {  // each from the start
        if (location.protocol.startsWith('http')) localStorage.clear();
      });
      const problems = WatchProblems(page);
      await page.setOfflineMode(true);
      for (const name of ['a', 'b']) {
        await page.goto(`${own.url}${name}/`);
        await page.evaluate(() => window.velmira.holdAtNextWait());
        await PressAndCompare(page, keys, native, KeyboardPress(page));
      }
      assert.equal((await page.evaluate(() => caches.keys())).length, 2, 'a cache for each copy');
      ExpectNoProblems(problems);
    } finally {
      await context.close();
      await own.close();
    }
  },

  async 'caches named before scopes: each copy removes its own, the shared issues once no build is left'(
      browser) {
    const parent = path.join(work, 'old-caches');
    for (const name of ['a', 'b']) fs.cpSync(site, path.join(parent, name), {recursive: true});
    const own = await StartServer(parent);
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      // On the origin before any worker: the caches the builds before wrote.
      await page.goto(`${own.url}a/poster.png`);
      await page.evaluate(async (base) => {
        const put = async (name, files) => {
          const cache = await caches.open(name);
          for (const file of files) await cache.put(new URL(file, base).href, new Response(file));
        };
        await put('velmira-0aa0', ['a/index.html', 'a/velmira.wasm']);
        await put('velmira-0bb0', ['b/index.html', 'b/velmira.wasm']);
        await put('velmira-issues', ['issues/drugi/file001.dat', '.velmira-issues-order']);
        await put('another-app', ['a/index.html']);
      }, own.url);
      const left = async (copy, gone) => {
        await page.goto(`${own.url}${copy}/`);
        await page.evaluate(() => window.velmira.holdAtNextWait());
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.waitForFunction((name) => caches.keys().then((names) => !names.includes(name)),
                                   {timeout: 10000}, gone);
        return (await page.evaluate(() => caches.keys())).map((name) =>
          name.replace(own.url, 'ORIGIN/').replace(/ [0-9a-f]+$/, ' BUILD')).sort();
      };
      // /a/'s worker removes the cache its page is in, and no other.
      assert.deepEqual(await left('a', 'velmira-0aa0'),
                       ['another-app', 'velmira ORIGIN/a/ BUILD', 'velmira-0bb0', 'velmira-issues']);
      // /b/'s too; then no old build is left to read the issues they shared.
      assert.deepEqual(await left('b', 'velmira-issues'),
                       ['another-app', 'velmira ORIGIN/a/ BUILD', 'velmira ORIGIN/b/ BUILD']);
    } finally {
      await context.close();
      await own.close();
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

    // Request paths as sent, not as a URL would tidy them: a bad one gets
    // 400 or 404 and the server goes on.
    const raw = (requestPath) => new Promise((resolve) => {
      const {hostname, port} = new URL(server.url);
      http.get({hostname, port, path: requestPath}, (response) => {
        response.resume();
        response.on('end', () => resolve(response.statusCode));
      }).on('error', (error) => resolve(`no answer: ${error.message}`));
    });
    const refused = [['/%00', 400], ['/issue/file001.dat%00.png', 400], ['/?issue=a%2500b', 200],
                     ['/%E0%A4%A', 400], ['/%ff', 400], ['/../../../etc/passwd', 404],
                     ['/%2e%2e/%2e%2e/etc/passwd', 404], ['/issue%2f..%2f..%2fetc', 404],
                     ['//', 400], ['/issue/', 404]];
    for (const [requestPath, status] of refused) {
      assert.equal(await raw(requestPath), status, requestPath);
    }
    // Random paths of escapes, separators and letters, the same each run.
    let seed = 12345;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    const pieces = ['%00', '%2e', '%2f', '%5c', '%', '%ff', '%c0%ae', '/', '..', '.', 'a', '~', '%25'];
    for (let i = 0; i < 200; ++i) {
      let requestPath = '/';
      for (let n = Math.floor(next() * 8); n > 0; --n) requestPath += pieces[Math.floor(next() * pieces.length)];
      const status = await raw(requestPath);
      assert.ok([200, 400, 404].includes(status), `${requestPath}: ${status}`);
    }
    assert.equal(await raw('/index.html'), 200, 'the server still answers');

    // Every file of the site readable by a server that runs as another user.
    for (const name of fs.readdirSync(site, {recursive: true})) {
      const stats = fs.statSync(path.join(site, name));
      if (stats.isFile()) assert.equal((stats.mode & 0o777).toString(8), '644', name);
    }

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

  async '?autostart=0: the poster stands still, fetching and running nothing, until a click or a key'(browser, server) {
    const native = NativeRun('poster', sampleIssue, []);
    const starts = {
      click: (page) => page.click('#start'),
      'click on the picture': (page) => page.click('#screen'),
      key: (page) => page.keyboard.press(' '),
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
      assert.deepEqual(asked.filter((name) => !/^\/(index\.html)?$|\.(css|png|webmanifest)$|(page|start)\.js$/.test(name)),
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
};

RunTests(tests);
