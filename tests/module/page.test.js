// The signing module in Debian's Chromium: a test page under a content security policy that allows no
// inline script and no eval but WebAssembly compilation starts the module through the loader, by
// streaming compilation and, when the module is served with another media type, from its bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { loaderPath, moduleMissing, wasmPath } from '../support/vltr-module.js';
import { keccak_256 } from '@noble/hashes/sha3.js';
import { bytesToHex, hexToBytes } from '@noble/hashes/utils.js';

const chromiumPath = '/usr/bin/chromium';
const skip = moduleMissing || (existsSync(chromiumPath) ? false : `${chromiumPath} is not installed (Debian package chromium)`);
const pageDir = new URL('./page/', import.meta.url).pathname;
const CSP = "script-src 'self' 'wasm-unsafe-eval'";

function serve(wasmType) {
  const files = {
    '/index.html': [join(pageDir, 'index.html'), 'text/html; charset=utf-8'],
    '/start.js': [join(pageDir, 'start.js'), 'text/javascript'],
    '/vltr-loader.js': [loaderPath, 'text/javascript'],
    '/vltr.wasm': [wasmPath, wasmType],
  };
  const server = createServer((req, res) => {
    const file = files[new URL(req.url, 'http://localhost').pathname];
    if (!file) {
      res.writeHead(404, { 'Content-Security-Policy': CSP }).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': file[1], 'Content-Security-Policy': CSP }).end(readFileSync(file[0]));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

for (const [wasmType, path] of [['application/wasm', 'streaming'], ['application/octet-stream', 'bytes']]) {
  test(`Chromium starts the module (${wasmType}: ${path}) and answers through vltrWallet`, { skip }, async () => {
    const server = await serve(wasmType);
    const browser = await chromium.launch({
      executablePath: chromiumPath,
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    });
    try {
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
      await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
      await page.waitForFunction(() => window.moduleCheck && (window.moduleCheck.answers || window.moduleCheck.failure));
      const check = await page.evaluate(() => window.moduleCheck);
      assert.equal(check.failure, undefined);
      assert.deepEqual(errors, []);
      assert.equal(check.path, path);
      assert.equal(check.events, 1);
      const { created, valid, invalid, planck, signed, bigint } = check.answers;
      assert.equal(created.ok, true);
      assert.match(created.value.address, /^Q[0-9a-fA-F]{128}$/);
      assert.deepEqual(valid, { ok: true, value: true });
      assert.deepEqual(invalid, { ok: true, value: false });
      assert.deepEqual(planck, { ok: true, value: '0x14d1120d7b160000' });
      assert.deepEqual(bigint, { ok: false, error: 'bad type' });
      assert.equal(signed.ok, true, signed.error);
      assert.equal(signed.value.hash, '0x' + bytesToHex(keccak_256(hexToBytes(signed.value.raw.slice(2)))));
    } finally {
      await browser.close();
      server.close();
    }
  });
}
