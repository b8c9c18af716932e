// The network guard in Chromium against the devnet: which configurations are accepted, the known chain and
// the network-reset bar, the outdated and offline banners, a failed reload, a configuration request that
// never ends, and a reconnect while a load runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageHarness, skip } from './harness/index.js';
import { pageSettings } from './harness/page-build.js';
import { PASSWORD, fixtureWallets, openWalletA, submitUnlock } from './flows.js';

const h = pageHarness();
const NET_CHANGED = (from, to) => `The network has been reset (was chain ${from}, now ${to}). Coins from the old test network do not carry over. Sending is paused until you confirm.`;
// Failed requests show in the console as failed resources.
const NETWORK_ERRORS = [/Failed to load resource/, /net::ERR_/];

const dot = (w) => w.page.getAttribute('#netDot', 'class');

// A load shows the network's name once it has read the configuration, and turns the dot green (with the rest
// of what an acceptance sets) only when the node has confirmed the chain.
async function accepted(w, name) {
  await w.waitText('netName', name);
  await w.page.waitForFunction(() => document.getElementById('netDot').classList.contains('ok'));
}

async function refused(w, reason) {
  await w.waitText('netName', `Cannot reach node: ${reason}`);
  assert.match(await dot(w), /\bbad\b/);
}

test('a pinned chain whose node agrees is accepted and becomes the known chain on a first start', { skip }, async (t) => {
  for (const [devnet, knobs, name] of [
    [{}, undefined, 'Testnet · chain 79791'],
    [{ chain: 79793 }, undefined, 'Testnet v2 · chain 79793'],
    [{ chain: 79793 }, { config: { override: { chainId: '79793' } } }, 'Testnet v2 · chain 79793'],
  ]) {
    await t.test(`${name} (config chainId ${JSON.stringify(knobs?.config.override.chainId ?? devnet.chain ?? 79791)})`, async (t) => {
      const w = await h.open(t, { devnet, knobs });
      await accepted(w, name);
      const chain = name.split(' ').at(-1);
      assert.equal((await w.storage())['vltr.knownChain'], chain);
      assert.equal(await w.page.evaluate(() => state.chainId), chain);
      for (const banner of ['netChanged', 'outdated', 'offline']) assert.equal(await w.isVisible(banner), false, banner);
    });
  }
});

test('refused configurations: node on another chain, a chain not pinned, a chain ID in hex text', { skip }, async (t) => {
  const host = (w) => w.settings.downloadHost;
  for (const [what, knobs, reason] of [
    ['node mismatch', { methods: { vltr_chainId: { result: '0x137b1' } } }, () => 'chain ID mismatch'],
    ['chain 5', { config: { override: { chainId: 5 } } }, (w) => `this app does not support chain 5; download the latest version from ${host(w)}`],
    ['text 0x137b1', { config: { override: { chainId: '0x137b1' } } }, (w) => `this app does not support chain 0x137b1; download the latest version from ${host(w)}`],
  ]) {
    await t.test(what, async (t) => {
      const w = await h.open(t, { knobs });
      await refused(w, reason(w));
      assert.equal((await w.storage())['vltr.knownChain'], undefined);
      assert.equal(await w.page.evaluate(() => state.cfg), null);
      assert.equal(await w.isVisible('offline'), false, 'a refusal is not a lost connection');
    });
  }
});

test('first start with an earlier wallet: the known chain is 79791 and a reset to 79793 is announced', { skip }, async (t) => {
  const { ksA } = await fixtureWallets();
  const barText = NET_CHANGED('79791', 'Testnet v2 · chain 79793');
  for (const [what, options, announced] of [
    ['a stored keystore', { keystore: ksA }, true],
    ['a pending list', { storage: { 'vltr.pending.79791.qabc': '[]' } }, true],
    ['an unreadable keystore', { shell: (s) => s.fail('ks_load', 'E_KS_IO: permission denied') }, true],
    ['nothing before', {}, false],
  ]) {
    await t.test(what, async (t) => {
      const w = await h.open(t, { devnet: { chain: 79793 }, ...options });
      await accepted(w, 'Testnet v2 · chain 79793');
      await w.until('the known chain', async () => (await w.storage())['vltr.knownChain'] !== undefined);
      assert.equal((await w.storage())['vltr.knownChain'], announced ? '79791' : '79793');
      if (announced) {
        await w.page.locator('#netChanged').waitFor({ state: 'visible' });
        assert.equal(await w.text('netChangedText'), barText);
      } else {
        assert.equal(await w.isVisible('netChanged'), false);
      }
    });
  }
});

test('confirming the new network drops the old chain\'s pending lists and keeps the rest', { skip }, async (t) => {
  const storage = {
    'vltr.knownChain': '79791',
    'vltr.pending.79791.qaaa': '[{"hash":"0x1"}]',
    'vltr.pending.79791.qbbb': '[]',
    'vltr.pending.797911.qccc': '[]',
    'vltr.pending.79793.qddd': '[]',
    'vltr.tokens.79791': '[]',
  };
  const w = await h.open(t, { devnet: { chain: 79793 }, storage });
  await accepted(w, 'Testnet v2 · chain 79793');
  await w.page.locator('#netChanged').waitFor({ state: 'visible' });
  assert.equal(await w.text('netChangedText'), NET_CHANGED('79791', 'Testnet v2 · chain 79793'));
  assert.equal(await w.text('btnNetAck'), 'Use the new network');
  await w.page.click('#btnNetAck');
  await w.page.locator('#netChanged').waitFor({ state: 'hidden' });
  const after = await w.storage();
  assert.deepEqual(Object.keys(after).sort(), ['vltr.knownChain', 'vltr.pending.797911.qccc', 'vltr.pending.79793.qddd', 'vltr.tokens.79791']);
  assert.equal(after['vltr.knownChain'], '79793');
  assert.equal(await w.page.evaluate(() => state.netChanged), null);

  // A configuration back on the old chain needs no confirmation: the known chain is the new one now, so
  // going back is announced the other way round.
  await w.net.admin('chain', { chainId: 79791 });
  await w.context.setOffline(true);
  await w.context.setOffline(false);
  await accepted(w, 'Testnet · chain 79791');
  await w.page.locator('#netChanged').waitFor({ state: 'visible' });
  assert.equal(await w.text('netChangedText'), NET_CHANGED('79793', 'Testnet · chain 79791'));
});

test('the outdated banner shows exactly when the program is older than the server\'s minimum', { skip }, async (t) => {
  const { version } = pageSettings();
  const [x, y, z] = version.split('.').map(Number);
  for (const [minimum, shown] of [[`${x}.${y}.${z + 1}`, true], [`${x}.${y + 1}`, true], ['0.1.9', false], [version, false], [null, false]]) {
    await t.test(`minimum ${minimum} for ${version}`, async (t) => {
      const w = await h.open(t, minimum === null ? { knobs: { config: { omit: ['minDesktopVersion'] } } } : { devnet: { minVersion: minimum } });
      await accepted(w, 'Testnet · chain 79791');
      assert.equal(await w.isVisible('outdated'), shown);
      assert.equal(await w.page.evaluate(() => state.outdated), shown);
      if (shown) assert.equal(await w.text('outdated'), `This app version is too old for the network. Download the latest version from ${w.settings.downloadHost} before sending.`);
    });
  }
});

test('faucet and explorer links: only http(s) addresses, the explorer address of the open wallet', { skip }, async (t) => {
  const { w, a } = await openWalletA(h, t, { devnet: { explorer: 'HTTPS://explorer.example/', faucetUrl: 'https://faucet.example/get' } });
  await accepted(w, 'Testnet · chain 79791');
  assert.equal(await w.page.getAttribute('#lnkFaucet', 'href'), 'https://faucet.example/get');
  assert.equal(await w.page.getAttribute('#lnkExplorer', 'href'), `HTTPS://explorer.example/address/${a.address}`);
  assert.equal(await w.isVisible('lnkFaucet'), true);
  assert.equal(await w.isVisible('lnkExplorer'), true);

  const other = await openWalletA(h, t, { devnet: { explorer: 'ftp://explorer.example/', faucetUrl: 'javascript:alert(1)' } });
  await accepted(other.w, 'Testnet · chain 79791');
  assert.equal(await other.w.isVisible('lnkFaucet'), false);
  assert.equal(await other.w.isVisible('lnkExplorer'), false);
});

test('offline: the banner follows the connection, and coming back online loads the configuration again', { skip }, async (t) => {
  const w = await h.open(t, { allowErrors: NETWORK_ERRORS });
  await accepted(w, 'Testnet · chain 79791');
  const loads = w.requestCount('GET /api/config');
  assert.equal(loads, 1);
  await w.context.setOffline(true);
  await w.page.locator('#offline').waitFor({ state: 'visible' });
  assert.equal(await w.text('offline'), 'You are offline. Balance, history and sending need an Internet connection.');
  await w.context.setOffline(false);
  await w.page.locator('#offline').waitFor({ state: 'hidden' });
  await w.until('a second configuration load', () => w.requestCount('GET /api/config') === 2);

  // A configuration request that cannot connect shows the banner too (a reconnect while the second load
  // still runs is followed by a load of its own).
  w.devnet.knobs.update({ config: { drop: true } });
  await w.context.setOffline(true);
  await w.context.setOffline(false);
  await w.page.locator('#offline').waitFor({ state: 'visible' });
  await w.waitText('netName', /^Cannot reach node: .+/);
  assert.match(await dot(w), /\bbad\b/);
});

test('a failed reload keeps the accepted configuration and the reset bar', { skip }, async (t) => {
  const w = await h.open(t, { devnet: { chain: 79793 }, storage: { 'vltr.knownChain': '79791' }, allowErrors: NETWORK_ERRORS });
  await accepted(w, 'Testnet v2 · chain 79793');
  await w.page.locator('#netChanged').waitFor({ state: 'visible' });
  // Each failure reads differently, so that each wait ends with the reload it follows.
  for (const [knobs, reason] of [
    [{ config: { raw: 'not json' } }, /^Cannot reach node: .*JSON/],
    [{ config: { raw: '{}', status: 500 } }, `Cannot reach node: this app does not support chain undefined; download the latest version from ${w.settings.downloadHost}`],
    [{ methods: { vltr_chainId: { fail: 'http', status: 502 } } }, 'Cannot reach node: RPC error 502'],
  ]) {
    w.devnet.knobs.update({ config: null, methods: { vltr_chainId: null } });
    w.devnet.knobs.update(knobs);
    await w.context.setOffline(true);
    await w.context.setOffline(false);
    await w.waitText('netName', reason);
    assert.match(await dot(w), /\bbad\b/);
    assert.equal(await w.page.evaluate(() => state.cfg && String(state.cfg.chainId)), '79793', JSON.stringify(knobs));
    assert.equal(await w.page.evaluate(() => state.chainId), '79793');
    assert.equal(await w.isVisible('netChanged'), true);
    assert.equal(await w.text('netChangedText'), NET_CHANGED('79791', 'Testnet v2 · chain 79793'));
  }
  w.devnet.knobs.update({ config: null, methods: { vltr_chainId: null } });
  await w.context.setOffline(true);
  await w.context.setOffline(false);
  await accepted(w, 'Testnet v2 · chain 79793');
});

test('a configuration request that never ends fails after 20 s, and no second one starts meanwhile', { skip }, async (t) => {
  const { ksA } = await fixtureWallets();
  const w = await h.open(t, { keystore: ksA, clock: 'paused', firstView: false, allowErrors: NETWORK_ERRORS });
  const { page } = w;
  // The requests are held in the browser, unanswered; the page's own clock decides when it gives up. The
  // clock stands still where the test does not move it, so that the time since the request is known.
  const held = [];
  await page.route('**/api/config', (route) => { held.push(route); });
  await page.reload();
  await w.waitView('vUnlock');
  const now = () => page.evaluate(() => Date.now());
  const requested = await now();
  const runTo = async (ms) => page.clock.fastForward(requested + ms - (await now()));
  await submitUnlock(w, PASSWORD);
  // The unlock waits 30 ms on the page's clock before it derives the key.
  await w.until('the main view', async () => {
    await page.clock.runFor(10);
    return (await w.view()) === 'vMain';
  });
  await w.until('the configuration request', () => held.length > 0);
  for (const at of [6000, 12000, 18000]) {
    await runTo(at);
    assert.equal(held.length, 1, 'no second configuration request while the first runs');
    assert.equal(await w.text('netName'), 'Connecting…');
  }
  await runTo(20500);
  // The dot follows the node's answers while a wallet is open; the header line tells the failed load.
  await w.waitText('netName', 'Cannot reach node: The server did not answer in time.');
  assert.equal(await w.isVisible('offline'), false, 'a request that timed out is no lost connection');
  await runTo(26500);
  await w.until('the next refresh to load the configuration again', () => held.length === 2);
  await runTo(32500);
  await runTo(38500);
  assert.equal(held.length, 2);
});

test('coming back online while a configuration load runs loads it once more after that one', { skip }, async (t) => {
  const w = await h.open(t, { allowErrors: NETWORK_ERRORS });
  await accepted(w, 'Testnet · chain 79791');
  const held = [];
  await w.page.route('**/api/config', (route) => { held.push(route); });
  await w.context.setOffline(true);
  await w.context.setOffline(false);
  await w.until('the load after the first reconnect', () => held.length === 1);
  // Two more reconnects while it runs; then it ends with the connection that was lost.
  for (let i = 0; i < 2; i++) {
    await w.context.setOffline(true);
    await w.context.setOffline(false);
  }
  await held[0].abort('internetdisconnected');
  await w.page.unroute('**/api/config');
  await w.until('the load that follows', () => w.requestCount('GET /api/config') === 2);
  await accepted(w, 'Testnet · chain 79791');
  await w.page.locator('#offline').waitFor({ state: 'hidden' });
  await w.page.waitForFunction(() => networkLoad === null);
  assert.equal(w.requestCount('GET /api/config'), 2, 'one load after the held one, not one per reconnect');
});
