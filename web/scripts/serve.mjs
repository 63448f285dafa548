// Serves a folder of static files on 127.0.0.1, cross-origin isolated
// (COOP/COEP), so the page can share memory with its run worker.
//   node scripts/serve.mjs [folder] [port]     (port 0 picks a free one)
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.ico': 'image/x-icon',
};

// `isolated: false` leaves the isolation headers out, as a plain static
// host would (the page then stops a run by ending its worker).
export function startServer(root, port = 0, { isolated = true } = {}) {
  const base = path.resolve(root);
  const server = http.createServer(async (req, res) => {
    const headers = isolated
      ? {
          'Cross-Origin-Opener-Policy': 'same-origin',
          'Cross-Origin-Embedder-Policy': 'require-corp',
          'Cross-Origin-Resource-Policy': 'same-origin',
          'Cache-Control': 'no-cache',
        }
      : { 'Cache-Control': 'no-cache' };
    try {
      const url = new URL(req.url ?? '/', 'http://127.0.0.1');
      let file = path.normalize(path.join(base, decodeURIComponent(url.pathname)));
      if (file !== base && !file.startsWith(base + path.sep)) {
        res.writeHead(403, headers).end('Forbidden');
        return;
      }
      if ((await fs.stat(file).catch(() => null))?.isDirectory()) file = path.join(file, 'index.html');
      const body = await fs.readFile(file);
      headers['Content-Type'] = TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
      // The build names its assets by their content: the page and its worker
      // share one download of the module.
      if (url.pathname.includes('/assets/')) headers['Cache-Control'] = 'public, max-age=31536000, immutable';
      res.writeHead(200, headers).end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404, headers).end('Not found');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = process.argv[2] ? path.resolve(process.argv[2]) : path.join(here, '..', 'dist');
  const port = Number(process.argv[3] ?? process.env.PORT ?? 8080);
  const server = await startServer(root, port);
  console.log(`Corvane web page: http://127.0.0.1:${server.address().port}/  (serving ${root}; Ctrl+C stops)`);
}
