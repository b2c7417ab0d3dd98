// Fetching and opening an issue: ?issue= in either case and with its
// issue.ini, what keeps one from being read, and files that are not one.
//   node tests/web/issue_test.js VELMIRA SITE_DIR (see page_harness.js)
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const {StartServer, WatchProblems} = require('./browser.js');
const {site, sampleIssue, work, kIssueFiles, NativeRun, MakeIssue, NewPage, OpenPage, PressAndCompare,
       KeyboardPress, PagePoint, ExpectPicture, ExpectNoProblems, EndText, SeriousViolations,
       Needs, RunTests} = require('./page_harness.js');

const tests = {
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

  async '?issue=: the issue\'s file links never lie over the picture, at any size'(browser, server) {
    const other = await StartServer(MakeIssue('links', (name) => name), true);
    const touch = {isMobile: true, hasTouch: true};
    // Those without touch first: Firefox has no touch screens to try.
    const sizes = [
      {what: 'a desktop', viewport: {width: 1280, height: 800}},
      {what: 'a frame', viewport: {width: 400, height: 300}, query: '&embed=1'},
      {what: 'a phone', viewport: {width: 390, height: 844, ...touch}},
      {what: 'a small phone', viewport: {width: 360, height: 640, ...touch}},
      {what: 'a phone lying down', viewport: {width: 844, height: 390, ...touch}},
      {what: 'a small phone lying down', viewport: {width: 640, height: 360, ...touch}},
      {what: 'a tablet standing', viewport: {width: 820, height: 1180, ...touch}},
    ];
    try {
      for (const {what, viewport, query} of sizes) {
        if (viewport.hasTouch) Needs('touch');
        const url = `${server.url}?issue=${encodeURIComponent(other.url)}${query || ''}`;
        const {page, problems} = await OpenPage(browser, url, viewport);
        for (const textShown of query ? [false] : [false, true]) {
          if (textShown) await page.click('#text-toggle');
          await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
          const where = `${what}, ${viewport.width} x ${viewport.height}, text ${textShown ? 'shown' : 'hidden'}`;
          const seen = await page.evaluate(() => {
            const box = (element) => {
              const {left, top, right, bottom} = element.getBoundingClientRect();
              return {left, top, right, bottom};
            };
            const canvas = document.getElementById('screen');
            const picture = box(canvas);
            // What a tap at points across the picture would reach (a frame's
            // menu button stands over its corner on purpose).
            const hits = [];
            for (const x of [0.05, 0.5, 0.95]) {
              for (const y of [0.05, 0.5, 0.95]) {
                const at = document.elementFromPoint(picture.left + x * (picture.right - picture.left),
                                                     picture.top + y * (picture.bottom - picture.top));
                if (at !== canvas && at?.id !== 'controls-toggle') hits.push(`${x},${y}: ${at ? at.id || at.tagName : 'nothing'}`);
              }
            }
            const list = document.getElementById('issue-files');
            const links = [...list.querySelectorAll('a')];
            return {picture, hits, shown: getComputedStyle(list).display !== 'none',
                    links: links.map((link) => ({name: link.textContent, ...box(link)}))};
          });
          assert.deepEqual(seen.hits, [], `a tap on the picture reaches it (${where})`);
          const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top ||
                                  b.bottom <= a.top;
          if (query) {
            assert.ok(!seen.shown, `in a frame the list is folded away (${where})`);
            continue;
          }
          assert.equal(seen.links.length, kIssueFiles.length, `a link for each file (${where})`);
          for (const link of seen.links) {
            assert.ok(apart(link, seen.picture), `${link.name} lies over the picture (${where}): ` +
                      `${JSON.stringify(link)} over ${JSON.stringify(seen.picture)}`);
          }
        }
        assert.deepEqual(await SeriousViolations(page), [], `axe (${what})`);
        ExpectNoProblems(problems);
        await page.close();
      }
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
      assert.equal(await page.title(), 'Velmira #2, marzec 1995 — PODRĘCZNIK: LS, page 1/4');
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

  async 'a 12 MB article and an issue.ini of 20,000 keys open as natively; a file too large is refused, chosen or fetched'(browser, server) {
    const cases = [
      {what: 'a 12 MB article', change: (folder) => fs.appendFileSync(path.join(folder, 'mk2.vel'),
                                                                       Buffer.alloc(12 << 20, 0x20))},
      {what: 'an issue.ini of 20,000 keys', change: (folder) => {
        fs.writeFileSync(path.join(folder, 'issue.ini'),
                         `name = Velmira #9\n${'farewell = Do zobaczenia\n'.repeat(20000)}`);
        const index = JSON.parse(fs.readFileSync(path.join(folder, 'index.json'), 'utf8'));
        index.files.push('issue.ini');
        fs.writeFileSync(path.join(folder, 'index.json'), JSON.stringify(index));
      }},
    ];
    const keys = ['enter', 'enter', 'right'];
    for (const [i, {what, change}] of cases.entries()) {
      const issue = MakeIssue(`large-${i}`, (name) => name);
      change(issue);
      const native = NativeRun(`large-${i}-native`, issue, keys);
      const other = await StartServer(issue, true);
      try {
        const {page, problems} = await OpenPage(browser,
                                                `${server.url}?issue=${encodeURIComponent(other.url)}`);
        await PressAndCompare(page, keys, native, KeyboardPress(page));
        ExpectNoProblems(problems);
        await page.close();
      } finally {
        await other.close();
      }
    }
    // Larger than the page's memory takes: said, and the magazine goes on.
    const huge = path.join(work, 'huge');
    fs.mkdirSync(huge);
    for (const name of kIssueFiles) fs.copyFileSync(path.join(sampleIssue, name), path.join(huge, name));
    fs.truncateSync(path.join(huge, 'mk2.vel'), 300 << 20);  // sparse: no 300 MB written
    const {page, problems} = await OpenPage(browser, server.url);
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-files')]);
    await chooser.accept(kIssueFiles.map((name) => path.join(huge, name)));
    await page.waitForFunction(() => !document.getElementById('problems').hidden);
    assert.equal(await page.evaluate(() => document.getElementById('problems').textContent),
                 'Not opened: the chosen files cannot be read (mk2.vel is 300 MB, more than the ' +
                 'page\'s memory holds, 256 MB).');
    assert.ok(await page.evaluate(() => window.velmira.running()), 'the magazine goes on');
    ExpectNoProblems(problems);
    await page.close();

    // At ?issue=, an article larger than that, by the length its server
    // gives or, without one, while it arrives: left out and named, the
    // rest of the issue read, and no more of it fetched than the page holds.
    const native = NativeRun('huge-fetched-native', sampleIssue, []);
    for (const withLength of [true, false]) {
      const what = withLength ? 'with its length' : 'without a length';
      const sent = {bytes: 0, closed: false};
      const other = http.createServer((request, response) => {
        const name = new URL(request.url, 'http://host').pathname.slice(1);
        const headers = {'Access-Control-Allow-Origin': '*', 'Cache-Control': 'no-store'};
        if (name !== 'mk2.vel') {
          const file = path.join(sampleIssue, path.basename(name));
          if (!fs.existsSync(file)) return response.writeHead(404, headers).end();
          return response.writeHead(200, headers).end(fs.readFileSync(file));
        }
        if (withLength) headers['Content-Length'] = String(300 << 20);
        response.writeHead(200, headers);
        response.on('close', () => { sent.closed = true; });
        const chunk = Buffer.alloc(1 << 20, 0x20);
        const more = () => {
          while (!sent.closed && sent.bytes < (300 << 20)) {
            sent.bytes += chunk.length;
            if (!response.write(chunk)) return response.once('drain', more);
          }
          if (!sent.closed) response.end();
        };
        more();
      });
      await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
      const url = `http://127.0.0.1:${other.address().port}/`;
      try {
        const opened = await OpenPage(browser, `${server.url}?issue=${encodeURIComponent(url)}`);
        await ExpectPicture(opened.page, native.shots[0], `the issue read, mk2.vel left out (${what})`);
        await opened.page.waitForFunction(
            () => /mk2\.vel: missing/.test(document.getElementById('problems').textContent));
        const said = await opened.page.evaluate(() => document.getElementById('problems').textContent);
        assert.equal(said.split('\n')[0], withLength ?
            'Left out: mk2.vel is 300 MB, more than the page\'s memory holds, 256 MB.' :
            'Left out: mk2.vel holds more than the page\'s memory holds, 256 MB.', what);
        assert.ok(sent.closed && sent.bytes < (300 << 20), `${what}: the page stops the download ` +
                  `(${sent.bytes} bytes sent, closed: ${sent.closed})`);
        assert.ok(await opened.page.evaluate(() => window.velmira.running()), `${what}: it runs`);
        // Nothing else went wrong than the download the page stopped.
        assert.deepEqual(opened.problems.map((problem) => problem.replace(/(mk2\.vel): .*$/, '$1')),
                         [`request failed: ${url}mk2.vel`], what);
        await opened.page.close();
      } finally {
        other.closeAllConnections();
        await new Promise((resolve) => other.close(resolve));
      }
    }
  },

  async 'dropped files, a folder or a mix of both are read whole and open the issue'(browser, server) {
    Needs('cdp');  // a drop as the browser makes one
    const keys = ['down', 'enter', 'down', 'enter', 'right'];
    const native = NativeRun('dropped', sampleIssue, keys);
    // A folder of the pictures and a subfolder of the articles, and the same files loose.
    const folder = path.join(work, 'dropped-folder');
    fs.mkdirSync(path.join(folder, 'articles'), {recursive: true});
    for (const name of kIssueFiles) {
      fs.copyFileSync(path.join(sampleIssue, name),
                      path.join(folder, name.endsWith('.dat') ? '' : 'articles', name));
    }
    const loose = kIssueFiles.map((name) => path.join(sampleIssue, name));
    const cases = [
      {what: 'eleven files', dropped: loose},
      {what: 'a folder', dropped: [folder]},
      {what: 'a folder and two files', dropped: [path.join(folder, 'articles'), ...loose.slice(0, 2)]},
    ];
    for (const {what, dropped} of cases) {
      const {page, problems} = await OpenPage(browser, server.url);
      // Dropped as a browser drops them: the drop's entries are there only
      // while its event is handled.
      const session = await page.createCDPSession();
      const at = await PagePoint(page, 160, 100);
      const data = {items: [], files: dropped, dragOperationsMask: 1};
      for (const type of ['dragEnter', 'dragOver', 'drop']) {
        await session.send('Input.dispatchDragEvent', {type, x: at.x, y: at.y, data});
      }
      // Opened (the sample's credits go) or refused (the problems line says why).
      await page.waitForFunction(() => document.getElementById('credits').hidden ||
                                       !document.getElementById('problems').hidden);
      await page.evaluate(() => window.velmira.holdAtNextWait());
      const text = await page.evaluate(() => document.getElementById('problems').hidden ? '' :
                                             document.getElementById('problems').textContent);
      assert.equal(text, '', `${what}: no problem`);
      await PressAndCompare(page, keys, native, KeyboardPress(page));
      ExpectNoProblems(problems);
      await page.close();
    }
  },

  async 'addresses the page cannot read say why, and leave it open to files'(browser, server) {
    const notAddress = (asked) => `?issue=${asked} is not an address of an issue's folder: give ` +
                                  'one that begins with http:// or https://, or a folder of this site.';
    const cases = [
      {query: 'issue=javascript:alert(1)', words: notAddress('javascript:alert(1)')},
      {query: 'issue=data:text/plain,x', words: notAddress('data:text/plain,x')},
      {query: 'issue=blob:https://example.org/x', words: notAddress('blob:https://example.org/x')},
      {query: 'issue=https://', words: notAddress('https://')},
      {query: 'issue=http://[::1', words: notAddress('http://[::1')},
      {query: 'issue=file:///tmp/issue', words:
        '?issue=file:///tmp/issue is a file of this computer, which the page may not read: its ' +
        'security policy lets it fetch only http and https addresses.\n' +
        'Open the issue\'s files with "Open issue files…" or "Open issue folder…" instead.'},
    ];
    const keys = ['down', 'enter'];
    const native = NativeRun('after-bad-address', sampleIssue, keys);
    for (const {query, words} of cases) {
      const page = await NewPage(browser);
      const problems = WatchProblems(page);
      await page.goto(`${server.url}?${query.replace(/=(.*)/, (all, value) =>
        `=${encodeURIComponent(value)}`)}`);
      await page.waitForFunction(() => !document.getElementById('problems').hidden);
      assert.equal(await page.evaluate(() => document.getElementById('problems').textContent),
                   words, query);
      assert.ok(await page.evaluate(() => document.getElementById('loading').hidden),
                `${query}: no "Loading" left`);
      // The page still opens an issue's files.
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-files')]);
      const held = page.evaluate(() => window.velmira.holdAtNextWait());
      await chooser.accept(kIssueFiles.map((name) => path.join(sampleIssue, name)));
      await held;
      await PressAndCompare(page, keys, native, KeyboardPress(page));
      ExpectNoProblems(problems);
      await page.close();
    }
  },

  async 'zip archives: the saved issue.zip, one with a folder and sizes after the data, and those refused'(browser, server) {
    // A zip of entries {name, data, method (0 or 8), flags}, with the sizes
    // after the data (a data descriptor) when flags has bit 3.
    const Zip = (entries) => {
      const locals = [];
      const centrals = [];
      let offset = 0;
      for (const {name, data, method = 8, flags = 0, size = data.length} of entries) {
        const packed = method === 8 ? zlib.deflateRawSync(data) : data;
        const crc = zlib.crc32(data);
        const later = flags & 8;
        const header = (signature, central) => {
          const record = Buffer.alloc(central ? 46 : 30);
          record.writeUInt32LE(signature, 0);
          const at = central ? 2 : 0;
          record.writeUInt16LE(20, 4 + at);
          record.writeUInt16LE(flags, 6 + at);
          record.writeUInt16LE(method, 8 + at);
          record.writeUInt32LE(later && !central ? 0 : crc, 14 + at);
          record.writeUInt32LE(later && !central ? 0 : packed.length, 18 + at);
          record.writeUInt32LE(later && !central ? 0 : size, 22 + at);
          record.writeUInt16LE(name.length, 26 + at);
          if (central) record.writeUInt32LE(offset, 42);
          return Buffer.concat([record, Buffer.from(name, 'latin1')]);
        };
        const descriptor = Buffer.alloc(later ? 16 : 0);
        if (later) {
          descriptor.writeUInt32LE(0x08074b50, 0);
          descriptor.writeUInt32LE(crc, 4);
          descriptor.writeUInt32LE(packed.length, 8);
          descriptor.writeUInt32LE(size, 12);
        }
        centrals.push(header(0x02014b50, true));
        const local = Buffer.concat([header(0x04034b50, false), packed, descriptor]);
        locals.push(local);
        offset += local.length;
      }
      const directory = Buffer.concat(centrals);
      const end = Buffer.alloc(22);
      end.writeUInt32LE(0x06054b50, 0);
      end.writeUInt16LE(entries.length, 8);
      end.writeUInt16LE(entries.length, 10);
      end.writeUInt32LE(directory.length, 12);
      end.writeUInt32LE(offset, 16);
      return Buffer.concat([...locals, directory, end]);
    };
    const issueEntries = (transform) => kIssueFiles.map((name, i) => ({
      name: transform(name), data: fs.readFileSync(path.join(sampleIssue, name)),
      method: i % 2 ? 0 : 8}));
    const folder = path.join(work, 'zips');
    fs.mkdirSync(folder);
    fs.copyFileSync(path.join(site, 'issue.zip'), path.join(folder, 'issue.zip'));
    const write = (name, entries) => fs.writeFileSync(path.join(folder, name), Zip(entries));
    write('folder.zip', [{name: 'VELMIRA1/', data: Buffer.alloc(0), method: 0},
                         ...issueEntries((name) => `VELMIRA1/${name.toUpperCase()}`).map(
                             (entry) => ({...entry, flags: 8})),
                         {name: 'VELMIRA1/README.TXT', data: Buffer.from('notes')}]);
    const sealed = issueEntries((name) => name);
    sealed[2].flags = 1;
    write('sealed.zip', sealed);
    const bomb = issueEntries((name) => name);
    bomb[3] = {...bomb[3], data: Buffer.alloc(40 << 20), method: 8, size: 1000};
    write('bomb.zip', bomb);
    const huge = issueEntries((name) => name);
    huge[4] = {...huge[4], data: Buffer.alloc(10), method: 0, size: 300 << 20};
    write('huge.zip', huge);
    fs.writeFileSync(path.join(folder, 'not.zip'), 'not an archive at all, only text');

    const keys = ['down', 'enter'];
    const native = NativeRun('zips-native', sampleIssue, keys);
    const cases = [
      {file: 'issue.zip'}, {file: 'folder.zip'},
      {file: 'sealed.zip', words: 'Not opened: the chosen files cannot be read (sealed.zip holds ' +
                                  'mk2.vel encrypted, which the page cannot read).'},
      {file: 'bomb.zip', words: 'Not opened: the chosen files cannot be read (bomb.zip is ' +
                                'damaged: a file is not the size its list says).'},
      {file: 'huge.zip', words: 'Not opened: the chosen files cannot be read (huge.zip holds more ' +
                                'than the page\'s memory holds, 256 MB).'},
      {file: 'not.zip', words: 'Not opened: the chosen files cannot be read (not.zip is not a zip ' +
                               'archive).'},
    ];
    for (const {file, words} of cases) {
      const {page, problems} = await OpenPage(browser, server.url);
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-files')]);
      await chooser.accept([path.join(folder, file)]);
      await page.waitForFunction(() => document.getElementById('credits').hidden ||
                                       !document.getElementById('problems').hidden);
      const text = await page.evaluate(() => document.getElementById('problems').hidden ? '' :
                                             document.getElementById('problems').textContent);
      if (words) {
        assert.equal(text, words, file);
        assert.ok(await page.evaluate(() => window.velmira.running()), `${file}: the magazine goes on`);
      } else {
        assert.equal(text, '', `${file}: no problem`);
        await page.evaluate(() => window.velmira.holdAtNextWait());
        await PressAndCompare(page, keys, native, KeyboardPress(page));
      }
      ExpectNoProblems(problems);
      await page.close();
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
};

RunTests(tests);
