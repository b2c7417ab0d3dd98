// Headless browsers for the web page's tests and benchmark: Chromium, or
// Firefox ESR where VELMIRA_BROWSER=firefox (Debian's, driven with
// puppeteer-core, Firefox over WebDriver BiDi), the static servers, and
// reading the pictures the page and the native program show.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const {Serve} = require('../../scripts/serve_web.js');

const kChromium = process.env.VELMIRA_CHROMIUM || '/usr/bin/chromium';
const kFirefox = process.env.VELMIRA_FIREFOX || '/usr/bin/firefox-esr';
const kWidth = 320;
const kHeight = 200;

// The browser the tests drive: 'chromium' or 'firefox'.
const kEngine = process.env.VELMIRA_BROWSER || 'chromium';
if (!['chromium', 'firefox'].includes(kEngine)) {
  throw new Error(`VELMIRA_BROWSER=${kEngine}: give chromium or firefox`);
}

// A browser with a new empty profile, removed again by close(): Chromium,
// or with engine 'firefox' Firefox ESR.
async function LaunchBrowser(engine = kEngine) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `velmira-${engine}-`));
  let browser;
  if (engine === 'firefox') {
    browser = await puppeteer.launch({
      browser: 'firefox', executablePath: kFirefox, protocol: 'webDriverBiDi', headless: true,
      userDataDir: profile, defaultViewport: {width: 800, height: 600},
      extraPrefsFirefox: {'browser.shell.checkDefaultBrowser': false,
                          'datareporting.policy.dataSubmissionEnabled': false,
                          'app.update.enabled': false, 'network.http.http3.enable': false}});
  } else {
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  `--user-data-dir=${profile}`];
    // Chromium refuses to run as root with its sandbox on.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({executablePath: kChromium, headless: false, args,
                                      defaultViewport: {width: 800, height: 600}});
  }
  return {
    browser,
    pid: browser.process().pid,
    async close() {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Serves folder on a free port of 127.0.0.1; the URL ends in '/'.
async function StartServer(folder, cors = false) {
  const server = await Serve(folder, 0, cors);
  return {url: `http://127.0.0.1:${server.address().port}/`, server,
          close: () => new Promise((resolve) => {
            server.close(resolve);
            server.closeAllConnections();
          })};
}

// Every console error or warning, failed request and uncaught exception of
// page, as lines.
function WatchProblems(page) {
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn' || message.type() === 'warning') {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(
      `request failed: ${request.url()}: ${request.failure() && request.failure().errorText}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return problems;
}

// The canvas as 320 x 200 RGB bytes.
async function CanvasRgb(page) {
  const text = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < rgba.length; i += 4) {
      binary += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    return btoa(binary);
  });
  return Buffer.from(text, 'base64');
}

// The RGB bytes of an 8-bit RGB or RGBA PNG without interlacing, as the
// native program's `shot` and the browser's canvas write them.
function ReadPngRgb(file) {
  const data = fs.readFileSync(file);
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 3;
  const compressed = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) {
        throw new Error(`${file}: not 8-bit RGB or RGBA without interlacing`);
      }
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - corner);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      pixels[y * stride + x] = (line[x] + predicted) & 0xFF;
    }
  }
  if (channels === 3) return {width, height, rgb: pixels};
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, o = 0; i < pixels.length; i += 4, o += 3) {
    rgb[o] = pixels[i];
    rgb[o + 1] = pixels[i + 1];
    rgb[o + 2] = pixels[i + 2];
  }
  return {width, height, rgb};
}

// Where two pictures differ, or '' when they are the same byte for byte.
function PictureDifference(expected, actual) {
  if (expected.length !== actual.length) return `${actual.length} bytes, not ${expected.length}`;
  let count = 0;
  let first = -1;
  for (let i = 0; i < expected.length; i += 3) {
    if (expected[i] !== actual[i] || expected[i + 1] !== actual[i + 1] ||
        expected[i + 2] !== actual[i + 2]) {
      if (first < 0) first = i / 3;
      ++count;
    }
  }
  if (count === 0) return '';
  return `${count} pixels differ, the first at (${first % kWidth}, ${Math.floor(first / kWidth)})`;
}

module.exports = {kEngine, LaunchBrowser, StartServer, WatchProblems, CanvasRgb, ReadPngRgb,
                  PictureDifference, kWidth, kHeight};
