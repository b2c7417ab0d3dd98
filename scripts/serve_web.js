// A static file server for the web page on 127.0.0.1, for scripts/web.sh,
// the page's tests and its benchmark.
//   node scripts/serve_web.js FOLDER [PORT] [--cors]
// --cors lets pages of any origin fetch the files, as a server that offers an
// issue to the page at ?issue=URL must. Prints "serving URL" when ready.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png',
  '.json': 'application/json', '.gif': 'image/gif', '.txt': 'text/plain; charset=utf-8',
};

function Serve(folder, port, cors) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    const headers = {'Cache-Control': 'no-cache'};
    if (cors) headers['Access-Control-Allow-Origin'] = '*';
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    } catch (error) {
      response.writeHead(400, headers).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(404, headers).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, headers).end();
        return;
      }
      headers['Content-Type'] = kTypes[path.extname(file)] || 'application/octet-stream';
      headers['Content-Length'] = data.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = {Serve};

if (require.main === module) {
  const [folder, port = '8000', flag] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node scripts/serve_web.js FOLDER [PORT] [--cors]');
    process.exit(64);
  }
  Serve(folder, Number(port), flag === '--cors').then((server) => {
    console.log(`serving http://127.0.0.1:${server.address().port}/`);
  }, (error) => {
    console.error(`serve_web: cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  });
}
