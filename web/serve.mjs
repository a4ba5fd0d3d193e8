// Serves the built page: node web/serve.mjs [--host H] [--port P] FOLDER
// Port 0 takes a free one. Only files inside FOLDER are served, and only by GET or HEAD.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Resolves with the listening server; its address() has the port.
export function serve(folder, host = '127.0.0.1', port = 0) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://page').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    let real;
    try {
      real = fs.realpathSync(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    if (real !== root && !real.startsWith(root + path.sep)) {
      response.writeHead(404).end();
      return;
    }
    fs.stat(real, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(real)] || 'application/octet-stream',
        'Content-Length': stat.size,
        // A new build is seen at the next load; the service worker keeps the offline copy.
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') response.end();
      else fs.createReadStream(real).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let host = '127.0.0.1', port = 8000, folder = null;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--host') host = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else folder = args[i];
  }
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node web/serve.mjs [--host H] [--port P] FOLDER');
    process.exit(2);
  }
  const server = await serve(folder, host, port).catch((e) => {
    console.error(`cannot serve on ${host}:${port}: ${e.message}`);
    process.exit(1);
  });
  const bound = server.address().port;
  const hosts = host === '0.0.0.0'
    ? Object.values(os.networkInterfaces()).flat().filter((a) => a && a.family === 'IPv4').map((a) => a.address)
    : [host];
  for (const h of hosts) console.log(`ragtap is served at http://${h}:${bound}/`);
  if (host === '0.0.0.0')
    console.log('On a phone on the same network, open the address of this machine above. (Ctrl-C stops.)');
  else
    console.log('(Ctrl-C stops.)');
}
