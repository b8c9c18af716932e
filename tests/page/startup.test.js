// The page's start in Chromium: its scripts and texts, the module fetched once and compiled by streaming or
// from its bytes, a module or loader that cannot be loaded, the keystore reads at start, and the address copy button.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { pageHarness, skip } from './harness/index.js';
import { wasmPath } from '../support/vltr-module.js';
import { openWalletA } from './flows.js';

const h = pageHarness();

test('start: title, language, version line, one module download and two keystore reads', { skip }, async (t) => {
  const w = await h.open(t);
  assert.equal(await w.page.title(), 'Veltranoma Wallet (VLTR)');
  assert.equal(await w.page.getAttribute('html', 'lang'), 'en');
  assert.equal(await w.text('appVersion'), `Veltranoma Wallet ${w.settings.version}`);
  assert.equal(await w.isVisible('loading'), false);
  assert.equal(w.server.requests.filter((p) => p === '/vltr.wasm').length, 1);
  await w.until('both start-up reads', () => w.shell.commands('ks_load').length === 2);
});

test('start with a pending list reads the keystore once, for the first view', { skip }, async (t) => {
  const w = await h.open(t, { storage: { 'vltr.pending.79791.qabc': '[]' } });
  await w.waitText('netName', 'Testnet · chain 79791');
  assert.equal(w.shell.commands('ks_load').length, 1);
});

test('a module served with another media type is compiled from the bytes of the same download', { skip }, async (t) => {
  const w = await h.open(t);
  const wasm = readFileSync(wasmPath);
  let served = 0;
  await w.page.route('**/vltr.wasm', (route) => {
    served++;
    route.fulfill({ status: 200, contentType: 'application/octet-stream', body: wasm });
  });
  await w.page.reload();
  await w.waitView('vWelcome');
  assert.equal(served, 1);
  assert.equal((await w.page.evaluate(() => vltrWallet.validAddress('Q' + '0'.repeat(128)))).value, true);
});

test('a module or loader that cannot be downloaded leaves the loading card with the reason; the network still loads', { skip }, async (t) => {
  for (const [missing, reason] of [
    ['**/vltr.wasm', 'HTTP 404'],
    // The loader script is a plain script tag: without it the loader cannot be made.
    ['**/vltr-loader.js', 'VltrLoader is not defined'],
  ]) {
    await t.test(missing, async (t) => {
      const w = await h.open(t, { allowErrors: [/Failed to load resource/] });
      await w.page.route(missing, (route) => route.fulfill({ status: 404, body: '' }));
      const readsBefore = w.shell.commands('ks_load').length;
      await w.page.reload();
      await w.waitText('loading', `Could not load the signing module: ${reason}`);
      assert.equal(await w.view(), 'loading');
      await w.waitText('netName', 'Testnet · chain 79791');
      assert.equal(w.shell.commands('ks_load').length - readsBefore, 1, 'only the snapshot read: no first view without the module');
    });
  }
});

test('Copy writes the address through the page\'s own clipboard and reads "Copied" for 1.5 s', { skip }, async (t) => {
  const { w, a } = await openWalletA(h, t, { clock: true });
  await w.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(w.server.url).origin });
  await w.pauseClock();
  await w.page.click('#btnCopy');
  await w.waitText('btnCopy', 'Copied');
  assert.equal(await w.page.evaluate(() => navigator.clipboard.readText()), a.address);
  assert.deepEqual(w.shell.commands('copy_secret'), [], 'an address is no secret');
  await w.page.clock.fastForward(1400);
  assert.equal(await w.text('btnCopy'), 'Copied');
  await w.page.clock.fastForward(200);
  await w.waitText('btnCopy', 'Copy');
});
