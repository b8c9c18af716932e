// What an open wallet costs while nobody touches it: the page's 6-second refresh with 10 tokens listed and
// 50 history entries (or --history N), in the real program (the automation build, driven through WebKit's
// WebDriver) against the devnet on the build's port. Counted at the devnet, which admits 10 requests per
// second from one client as the wallet server does: requests per minute, by path and node method, and those
// refused for that limit. Measured in the page's engine, for each refresh with the requests and redrawing
// it starts (history, token balances): its time from start to the last of them settled, and the page's
// main-thread time meanwhile, read by a probe that posts itself messages back to back: what the window's
// turns of the probe would have taken on an idle thread is time the thread was free; the rest went to the
// page's tasks, style, layout and paint. (The engine's clock counts whole milliseconds, too coarse to time the
// short gaps one by one.) The longest gap between two turns of the probe is the longest the page was held.
// Then a new entry arrives three times: the main-thread time and the longest stall of the refreshes that
// redraw the list. Figures only; it fails on nothing but a program that cannot be started or driven.
//
//   xvfb-run -a node bench/refresh.mjs [--program build/automation/veltranoma-wallet] [--seconds 60] [--history 50]
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { labelAddress } from '../tools/devnet/address.js';
import { startDevnet } from '../tools/devnet/devnet.js';
import { keystore, wallet as fixtureWallet } from '../tests/page/harness/keystores.js';
import { startDriver } from '../tests/e2e/support/webdriver.js';
import { watchDevnet } from '../tests/e2e/support/devnet-watch.js';

const root = new URL('../', import.meta.url).pathname;
const { values: options } = parseArgs({
  options: {
    program: { type: 'string', default: `${root}build/automation/veltranoma-wallet` },
    seconds: { type: 'string', default: '60' },
    history: { type: 'string', default: '50' },
  },
});
const seconds = Number(options.seconds);
if (!Number.isInteger(seconds) || seconds < 12) throw new Error(`--seconds must be a whole number from 12: ${options.seconds}`);

const PORT = 7990; // the automation build's wallet server
const PASSWORD = 'refresh bench';
const TOKENS = 10;
const HISTORY = Number(options.history);
if (!Number.isInteger(HISTORY) || HISTORY < 1) throw new Error(`--history must be a whole number from 1: ${options.history}`);
const UNIT = 10n ** 18n;
// New entries that arrive after the counted time, one at a time.
const CHANGES = 3;

const folder = mkdtempSync(join(tmpdir(), 'vltr-refresh-'));
const env = { ...process.env, NO_AT_BRIDGE: '1' };
for (const [key, name] of [['HOME', 'home'], ['XDG_DATA_HOME', 'data'], ['XDG_CONFIG_HOME', 'config'],
  ['XDG_CACHE_HOME', 'cache'], ['XDG_RUNTIME_DIR', 'run']]) {
  env[key] = join(folder, name);
  mkdirSync(env[key], { mode: 0o700 });
}

const devnet = await startDevnet({ port: PORT });
let driver;
try {
  const me = await fixtureWallet();
  const ledger = devnet.ledger;
  const other = labelAddress('refresh bench counterparty');

  // Nine more token contracts beside VTT, each holding some of the wallet's tokens.
  const tokens = [{ address: ledger.token.address, symbol: 'VTT', name: 'VltrTestToken', decimals: 18 }];
  for (let i = 1; i < TOKENS; i += 1) {
    const token = { address: labelAddress(`refresh bench token ${i}`), symbol: `TK${i}`, name: `Bench token ${i}`, decimals: 6 + i };
    ledger.addToken(token);
    tokens.push(token);
  }
  // The faucet's grant is one entry of the history; the server lists the rest before it.
  const meOnChain = 'Q' + me.address.slice(1).toLowerCase();
  const entries = Array.from({ length: HISTORY - 1 }, (_, i) => ({
    hash: '0x' + (0xbe00 + i).toString(16).padStart(64, '0'),
    from: i % 2 ? meOnChain : other,
    to: i % 2 ? other : meOnChain,
    value: '0x' + ((BigInt(i) + 1n) * UNIT / 7n).toString(16),
    block: HISTORY + 1000 - i,
    time: 1_700_000_000 + (HISTORY - i) * 60,
    // Only a failure is marked, so that 20,000 entries stay within the page's 8 MiB answer limit.
    ...(i % 9 ? {} : { status: 'failed' }),
  }));
  devnet.knobs.update({ history: { entries } });

  const store = join(env.XDG_DATA_HOME, 'com.veltranoma.wallet');
  mkdirSync(store, { mode: 0o700 });
  writeFileSync(join(store, 'keystore.json'), await keystore(me, PASSWORD), { mode: 0o600 });

  driver = await startDriver(env, env.HOME);
  const s = await driver.newSession(options.program, ['--automation']);
  await waitUntil('the unlock view', () => s.execute('return !document.getElementById("vUnlock").classList.contains("hidden")'));
  await s.execute('localStorage.setItem("vltr.tokens.79791", arguments[0])', [JSON.stringify(tokens)]);
  for (const tk of tokens.slice(1)) devnet.ledger.contracts.get(tk.address).setBalance(meOnChain, 1234n * 10n ** BigInt(tk.decimals));
  await s.type('#unlockPw', PASSWORD);
  await s.click('#btnUnlock');
  // The list is drawn once its first row shows the newest entry (a long list need not hold every row in
  // the document).
  const firstBlock = () => s.execute(`const muted = document.querySelector('#hist > li .muted');
    return muted ? muted.textContent.split(' · ')[0] : ''`);
  const shown = async () => [await firstBlock(),
    await s.execute(`return [...document.querySelectorAll('#tokens .amt')].filter((e) => e.textContent !== '…').length`)];
  const newest = HISTORY > 1 ? `Block ${HISTORY + 1000}` : '';
  await waitUntil('the open wallet with its history and tokens',
    async () => JSON.stringify(await shown()) === JSON.stringify([newest, TOKENS]), 120_000, shown);

  // The probe and the wrapped refresh: each refresh's window runs until the history and token passes it
  // started have settled.
  await s.execute(`
    const bench = { refreshes: [], running: true, ticks: 0, since: performance.now(), lastTick: performance.now(), longest: 0, worst: 0 };
    window.__bench = bench;
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      const now = performance.now();
      bench.longest = Math.max(bench.longest, now - bench.lastTick);
      bench.worst = Math.max(bench.worst, now - bench.lastTick);
      bench.lastTick = now;
      bench.ticks += 1;
      if (bench.running) channel.port2.postMessage(0);
    };
    channel.port2.postMessage(0);
    let started = null;
    for (const name of ['loadHistory', 'refreshTokens']) {
      const original = window[name];
      window[name] = function (...args) {
        const result = original.apply(this, args);
        if (started) started.push(result);
        return result;
      };
    }
    const refreshOriginal = window.refresh;
    window.refresh = async function (...args) {
      const start = performance.now();
      const ticks = bench.ticks;
      const tokAt = state.tokAt;
      bench.longest = 0;
      const follow = [];
      started = follow;
      try {
        const result = refreshOriginal.apply(this, args);
        await result;
        started = null;
        await Promise.allSettled(follow);
        return result;
      } finally {
        started = null;
        bench.refreshes.push({ start, end: performance.now(), turns: bench.ticks - ticks, tokens: state.tokAt !== tokAt, longest: bench.longest });
      }
    };`);
  // A first refresh through the wrapper starts the counted minute.
  await waitUntil('a refresh through the wrapper', () => s.execute('return window.__bench.refreshes.length > 0'), 20_000);
  await s.execute('window.__bench.worst = 0');
  const watch = watchDevnet(devnet);
  // The devnet admits 10 requests per second from one client, as the wallet server does.
  let overLimit = 0;
  const onRequest = (req, res) => res.on('finish', () => {
    if (res.statusCode === 429) overLimit += 1;
  });
  devnet.server.on('request', onRequest);
  const began = Date.now();
  await sleep(seconds * 1000);
  const elapsed = (Date.now() - began) / 1000;
  watch.stop();
  devnet.server.off('request', onRequest);
  const page = await s.execute('return window.__bench');

  // Then the history changes: a new entry arrives, CHANGES times, each shown by the next refresh. The
  // refreshes under way from the change until the new first row shows hold the redraw; the engine lays out
  // and paints the new list after the refresh has settled, so the time from the change until the list has
  // been painted is measured too.
  const changes = [];
  const untilPainted = [];
  let list = entries;
  for (let n = 1; n <= CHANGES; n += 1) {
    const block = HISTORY + 1000 + n;
    list = [{ hash: '0x' + (0xfe00 + n).toString(16).padStart(64, '0'), from: other, to: meOnChain, value: '0x1', block,
      time: 1_700_000_000 + (HISTORY + n) * 60 }, ...list];
    const from = await s.execute('window.__bench.worst = 0; return performance.now()');
    devnet.knobs.update({ history: { entries: list } });
    await waitUntil(`the new entry ${n}`, async () => await firstBlock() === `Block ${block}`, 60_000, firstBlock);
    const seen = await s.execute('return performance.now()');
    await waitUntil('the redrawing refresh settled', () => s.execute(`return window.__bench.refreshes.some((r) => r.start >= ${seen})`), 20_000);
    await s.painted();
    untilPainted.push(await s.execute('return window.__bench.worst'));
    const refreshes = await s.execute('return window.__bench.refreshes');
    changes.push(...refreshes.filter((r) => r.end >= from && r.start <= seen));
  }
  await s.execute('window.__bench.running = false');

  const perMinute = (n) => (n * 60 / elapsed).toFixed(1);
  const byKey = (list, key) => Object.entries(list.reduce((m, x) => ({ ...m, [x[key]]: (m[x[key]] ?? 0) + 1 }), {}));
  console.log(`refresh while idle: ${TOKENS} tokens, ${HISTORY} history entries, ${elapsed.toFixed(0)} s ` +
    `(${cpus().length} CPUs, load ${loadavg()[0].toFixed(2)})`);
  console.log(`requests at the devnet: ${perMinute(watch.requests.length)} per minute, ${overLimit} refused for the rate limit`);
  for (const [path, n] of byKey(watch.requests, 'path')) console.log(`  ${path.padEnd(14)} ${perMinute(n)} per minute`);
  for (const [method, n] of byKey(watch.calls, 'method')) console.log(`    ${method.padEnd(26)} ${perMinute(n)} per minute`);

  const windows = page.refreshes.filter((r) => r.start >= page.refreshes[0].end);
  // The probe's turn while the thread is otherwise idle: outside every refresh's window.
  const idleMs = page.refreshes.at(-1).end - page.since - page.refreshes.reduce((sum, r) => sum + r.end - r.start, 0);
  const idleTurns = page.ticks - page.refreshes.reduce((sum, r) => sum + r.turns, 0);
  const turnMs = idleMs / idleTurns;
  console.log(`probe: ${(turnMs * 1000).toFixed(0)} µs per turn while idle (the page's clock counts whole ms); ` +
    `longest stall in the counted time ${page.worst.toFixed(0)} ms`);
  const busy = (r) => Math.max(0, r.end - r.start - r.turns * turnMs);
  for (const [label, list] of [['every refresh', windows], ['with a token pass', windows.filter((r) => r.tokens)],
    ['without', windows.filter((r) => !r.tokens)]]) {
    if (!list.length) continue;
    const spans = list.map((r) => r.end - r.start);
    const work = list.map(busy);
    console.log(`${label} (${list.length}): start to settled median ${median(spans).toFixed(1)} ms, max ` +
      `${Math.max(...spans).toFixed(1)} ms; main-thread time median ${median(work).toFixed(1)} ms, max ` +
      `${Math.max(...work).toFixed(1)} ms; longest stall ${Math.max(...list.map((r) => r.longest)).toFixed(0)} ms`);
  }
  const work = changes.map(busy);
  console.log(`history changed (${CHANGES} new entries, ${changes.length} refreshes under way): main-thread time ` +
    `median ${median(work).toFixed(1)} ms, max ${Math.max(...work).toFixed(1)} ms; longest stall ` +
    `${Math.max(...changes.map((r) => r.longest)).toFixed(0)} ms; longest stall from the change until painted ` +
    `${Math.max(...untilPainted).toFixed(0)} ms`);
  await s.end().catch(() => {});
} finally {
  if (driver) await driver.stop();
  await devnet.close();
  rmSync(folder, { recursive: true, force: true });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

async function waitUntil(what, check, timeoutMs = 60_000, seen = async () => '') {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      if (await check()) return;
    } catch {
      // the page is not there yet
    }
    if (Date.now() > deadline) throw new Error(`waited ${timeoutMs} ms for ${what} ${JSON.stringify(await seen())}`);
    await sleep(100);
  }
}
