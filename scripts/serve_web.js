// A static file server for the web page on 127.0.0.1, for scripts/web.sh,
// the page's tests and its benchmark.
//   node scripts/serve_web.js FOLDER [PORT] [--cors]
// A file with a precompressed copy beside it (FILE.br, FILE.gz, as the web
// build writes them) is sent as that copy to a browser that accepts it, with
// the file's own type. --cors lets pages of any origin fetch the files, as a
// server that offers an issue to the page at ?issue=URL must. Prints the
// page's URL once it serves.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png',
  '.json': 'application/json', '.gif': 'image/gif', '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
  '.gz': 'application/gzip', '.br': 'application/x-brotli',
};
// Best first.
const kEncodings = [{name: 'br', suffix: '.br'}, {name: 'gzip', suffix: '.gz'}];

// The encodings an Accept-Encoding header allows (those not given q=0).
function AcceptedEncodings(header) {
  const accepted = new Set();
  for (const part of String(header || '').split(',')) {
    const [token, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((item) => item.trim()).find((item) => item.startsWith('q='));
    if (token && !(q && Number(q.slice(2)) === 0)) accepted.add(token);
  }
  return accepted;
}

// The file to send for file: a precompressed copy the request accepts, or
// the file itself; with its encoding (or null) and fs.Stats. A copy older
// than its file (the file changed after the build) is not used; times are
// compared in whole seconds, as some tools copy them.
function Variant(file, acceptEncoding, done) {
  const accepted = AcceptedEncodings(acceptEncoding);
  const encodings = kEncodings.filter((encoding) => accepted.has(encoding.name));
  // Only for a file that is there itself: FILE.gz alone is not FILE.
  fs.stat(file, (error, own) => {
    if (error || !own.isFile()) {
      done(null);
      return;
    }
    const next = (i) => {
      if (i === encodings.length) {
        done(file, null, own);
        return;
      }
      fs.stat(file + encodings[i].suffix, (failure, stats) => {
        if (!failure && stats.isFile() && Math.floor(stats.mtimeMs / 1000) >= Math.floor(own.mtimeMs / 1000)) {
          done(file + encodings[i].suffix, encodings[i].name, stats);
        } else {
          next(i + 1);
        }
      });
    };
    next(0);
  });
}

function Serve(folder, port, cors) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    const headers = {'Cache-Control': 'no-cache'};
    if (cors) headers['Access-Control-Allow-Origin'] = '*';
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    } catch (error) {
      name = null;
    }
    // A name no file can have (a NUL byte) is a bad request, not a fault of the server.
    if (name === null || name.includes('\0')) {
      response.writeHead(400, headers).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(404, headers).end();
      return;
    }
    try {
      Answer(file, request, response, headers);
    } catch (error) {
      // Whatever one request holds, the server goes on with the next.
      if (!response.headersSent) response.writeHead(400, headers);
      response.end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// Sends file (its precompressed copy where the request accepts one), or 304
// or 404, to response.
function Answer(file, request, response, headers) {
  Variant(file, request.headers['accept-encoding'], (sent, encoding, stats) => {
    if (!sent) {
      response.writeHead(404, headers).end();
      return;
    }
    headers['Content-Type'] = kTypes[path.extname(file)] || 'application/octet-stream';
    if (encoding) headers['Content-Encoding'] = encoding;
    // Caches keep one copy for each encoding.
    if (kEncodings.some((item) => fs.existsSync(file + item.suffix))) headers.Vary = 'Accept-Encoding';
    // For "no-cache": a copy kept by the browser is checked, and sent again
    // only when it changed.
    headers.ETag = `"${stats.size.toString(16)}-${Math.floor(stats.mtimeMs).toString(16)}-${encoding || 'identity'}"`;
    headers['Last-Modified'] = stats.mtime.toUTCString();
    if (request.headers['if-none-match'] === headers.ETag) {
      response.writeHead(304, headers).end();
      return;
    }
    fs.readFile(sent, (error, data) => {
      if (error) {
        response.writeHead(404, headers).end();
        return;
      }
      headers['Content-Length'] = data.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : data);
    });
  });
}

module.exports = {Serve};

if (require.main === module) {
  const [folder, port = '8000', flag] = process.argv.slice(2);
  const usage = 'usage: node scripts/serve_web.js FOLDER [PORT] [--cors]';
  if (!folder || (flag && flag !== '--cors')) {
    console.error(usage);
    process.exit(64);
  }
  if (!/^\d{1,5}$/.test(port) || Number(port) < 1 || Number(port) > 65535) {
    console.error(`serve_web: '${port}' is not a port: give a whole number from 1 to 65535\n${usage}`);
    process.exit(64);
  }
  Serve(folder, Number(port), flag === '--cors').then((server) => {
    console.log(`The magazine is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops the server)`);
  }, (error) => {
    if (error.code === 'EADDRINUSE') {
      console.error(`serve_web: port ${port} of 127.0.0.1 is busy (another server runs there); ` +
                    `give another port, for example: scripts/web.sh ${Number(port) + 1}`);
    } else {
      console.error(`serve_web: cannot serve on 127.0.0.1:${port}: ${error.message}`);
    }
    process.exit(1);
  });
}
