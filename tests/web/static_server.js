// A static web server on a free port of 127.0.0.1 for the built page, as any host serves it;
// `pages` answers chosen paths with pages of the caller's own (a string), bytes (a Buffer) or a
// 404 (null). The caller may change it while the server runs.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

function serve(root, pages = {}) {
  const server = http.createServer((req, res) => {
    const url = req.url.split('?')[0];
    if (url in pages) {
      const body = pages[url];
      if (body === null) res.writeHead(404);
      else res.writeHead(200, {'Content-Type': Buffer.isBuffer(body) ? 'application/octet-stream' : 'text/html'});
      res.end(body === null ? undefined : body);
      return;
    }
    const name = path.join(root, path.normalize(decodeURIComponent(url)));
    fs.readFile(name.endsWith('/') ? name + 'index.html' : name, (err, data) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream'});
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = {serve};
