// Serves the built page over http on 127.0.0.1 under the policy the shell serves, with the module's loader
// and vltr.wasm beside it. The shell adds hashes of the page's scripts to script-src; 'self' admits the same
// files here.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join } from 'node:path';
import { loaderPath, wasmPath } from '../../support/vltr-module.js';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

/** An empty page of the same origin, where a test can write page storage before the wallet's scripts run. */
export const SETUP_PATH = '/storage-setup';

export function policy(apiBase) {
  return [
    "default-src 'self'",
    "script-src 'self' 'wasm-unsafe-eval'",
    "style-src 'self'",
    "img-src 'self' data:",
    `connect-src 'self' ${new URL(apiBase).origin}`,
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
    "frame-src 'none'",
  ].join('; ');
}

/** Starts the server; `requests` lists every path asked for, in order, `notFound` those it had no file for. */
export async function servePage(pageDir, apiBase) {
  const csp = policy(apiBase);
  const requests = [];
  const notFound = [];
  const fileFor = (path) => {
    if (path === '/' ) return join(pageDir, 'index.html');
    if (path === '/vltr-loader.js') return loaderPath;
    if (path === '/vltr.wasm') return wasmPath;
    if (!/^\/[a-z0-9-]+\.[a-z]+$/.test(path)) return null;
    return join(pageDir, path.slice(1));
  };
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://127.0.0.1').pathname;
    requests.push(path);
    if (path === SETUP_PATH) {
      res.writeHead(200, { 'Content-Type': TYPES['.html'], 'Content-Security-Policy': csp }).end('<!doctype html><title>setup</title>');
      return;
    }
    const file = fileFor(path);
    let body;
    try {
      body = file && readFileSync(file);
    } catch {
      body = null;
    }
    if (!body) {
      notFound.push(path);
      res.writeHead(404, { 'Content-Security-Policy': csp }).end();
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Content-Security-Policy': csp,
      'Cache-Control': 'no-store',
    }).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    notFound,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(() => resolve()); }),
  };
}
