// Balance, height and history in Chromium with the real module on the devnet: history items of every kind,
// malformed server entries, the pending list merged and pruned, a failing history, a refused one read as
// failed whatever its body, a history redrawn only when what it shows changes, an answer read before not
// read again, a long one holding only the rows near the visible part, failing or late node requests, a node
// on another chain, and a page without an accepted network.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageHarness, skip } from './harness/index.js';
import { wallet } from './harness/keystores.js';
import { BURST, PASSWORD, VLTR, historyRows, holdRpc, inPage, openUnlocked, pendingList, refreshNow, waitBalance } from './open-wallet.js';

const h = pageHarness();
const SENDER = 'Q' + '9e'.repeat(64);
const OTHER = 'Q' + '1f'.repeat(64);
const shortOf = (a) => `${a.slice(0, 10)}…${a.slice(-8)}`;
const hash = (n) => '0x' + n.toString(16).padStart(64, '0');
const TIME = 1700000000;
const HTTP_FAILURES = [/Failed to load resource: the server responded with a status of 5\d\d/];

/** The date and time as the page shows them (en-US, local time), with any white space as one blank. */
const shownTime = (seconds) => new Date(seconds * 1000).toLocaleString('en-US').replace(/\s/g, ' ');
const blanks = (text) => text.replace(/\s/g, ' ');

// The tests' steps load the history and refresh back to back: the server's rate limit is off.
async function openWith(t, { me, storage, history, devnet, allowErrors, beforeUnlock, clock } = {}) {
  const w = await openUnlocked(h, t, {
    me, storage, devnet: { ...BURST, ...devnet }, allowErrors, clock,
    beforeUnlock: async (w) => {
      await w.net.admin('account', { address: w.me.address, balance: (10n * VLTR).toString(), tokens: '0' });
      if (history) await w.net.admin('knobs', { history });
      await beforeUnlock?.(w);
    },
  });
  return w;
}

test('history items: directions, token calls, failures, explorer links, dates, and malformed entries left out', { skip }, async (t) => {
  const me = await wallet();
  const now = Date.now();
  const mine = me.address;
  const token = await tokenAddress();
  const entries = [
    { hash: hash(1), from: SENDER, to: mine, value: '0xde0b6b3a7640000', block: 9, time: TIME, status: 'success' },
    { hash: hash(0xabc2), from: mine.toLowerCase(), to: OTHER, value: '1500000000000000000', block: 8, time: TIME, status: 'failed' },
    { hash: hash(3), from: mine, to: 'Q' + token.slice(1).toUpperCase(), value: '0x0', block: 7, time: TIME, status: 'success' },
    { hash: hash(4), from: mine, to: OTHER, value: '0x0', block: 6, time: TIME, status: 'success' },
    { hash: 'not-a-hash', to: mine, block: 5, time: TIME, status: 'success' }, // no sender, no value, no link
    { from: SENDER, to: mine, value: '0x1', block: 4, time: TIME }, // no hash: left out
    { hash: hash(5), from: SENDER, to: mine, value: 'lots', block: 3, time: TIME }, // value not a quantity: left out
    { hash: hash(6), from: SENDER, to: mine, value: 1, block: 2, time: TIME }, // value a number: left out
    { hash: 77, from: SENDER, to: mine, value: '0x1', block: 1, time: TIME }, // hash not a text: left out
    null,
  ];
  const pending = [
    { hash: hash(0xa1), from: mine, to: OTHER, value: '0x0', time: now - 1000, token: { symbol: 'VTT', amount: '2.5' } },
    { hash: hash(0xabc2).toUpperCase().replace('0X', '0x'), from: mine, to: OTHER, value: '0x1', time: now - 2000 }, // listed now
    { hash: hash(0xa2), from: mine, to: OTHER, value: '0x1', time: now - 3600000 }, // an hour old
    { hash: hash(0xa3), from: mine, to: OTHER, value: '0x1' }, // no time
    { hash: hash(0xa4), from: mine, to: OTHER, value: '0x2b5e3af16b1880000', time: now - 5000 },
  ];
  const key = `vltr.pending.79791.${mine.toLowerCase()}`;
  const w = await openWith(t, {
    me,
    storage: { [key]: JSON.stringify(pending) },
    history: { entries, synced: false, indexedTo: 1234 },
    devnet: { explorer: 'https://explorer.example/' },
  });
  await w.until('the history', async () => (await historyRows(w)).length > 1);
  assert.equal(await w.text('histInfo'), 'Reading the chain (up to block 1234)…');
  const when = `Block {0} · ${shownTime(TIME)}`;
  const rows = (await historyRows(w)).map((r) => ({ ...r, when: blanks(r.when) }));
  assert.deepEqual(rows, [
    { title: `Sent to ${shortOf(OTHER)}`, when: 'Waiting for a block', amount: '−2.5 VTT', amountClass: 'amt out', link: true },
    { title: `Sent to ${shortOf(OTHER)}`, when: 'Waiting for a block', amount: '−50 VLTR', amountClass: 'amt out', link: true },
    { title: `Received from ${shortOf(SENDER)}`, when: when.replace('{0}', 9), amount: '+1 VLTR', amountClass: 'amt in', link: true },
    { title: `Sent to ${shortOf(OTHER)}`, when: `${when.replace('{0}', 8)} · FAILED`, amount: '−1.5 VLTR', amountClass: 'amt out', link: true },
    { title: 'Contract call (VTT)', when: when.replace('{0}', 7), amount: '', amountClass: 'amt out', link: true },
    { title: `Sent to ${shortOf(OTHER)}`, when: when.replace('{0}', 6), amount: '−0 VLTR', amountClass: 'amt out', link: true },
    { title: 'Received from ', when: when.replace('{0}', 5), amount: '+0 VLTR', amountClass: 'amt in', link: false },
  ]);
  assert.deepEqual((await pendingList(w)).map((r) => r.hash), [hash(0xa1), hash(0xa4)], 'pruned: listed, too old, no time');

  // Later updates still replace the list: the malformed entries do not stop them.
  await w.net.admin('knobs', { history: { entries: [entries[0], ...entries.slice(5)], synced: true } });
  await refreshNow(w);
  await w.until('the next update', async () => (await historyRows(w)).length === 2 + 1);
  assert.equal(await w.text('histInfo'), '');
});

test('a failing history keeps showing the pending records; an answer without txs counts as empty', { skip }, async (t) => {
  const me = await wallet();
  const key = `vltr.pending.79791.${me.address.toLowerCase()}`;
  const record = { hash: hash(0xb1), from: me.address, to: OTHER, value: '0xde0b6b3a7640000', time: Date.now() };
  const w = await openWith(t, { me, storage: { [key]: JSON.stringify([record]) }, history: { raw: '<html>oops</html>', status: 502 }, allowErrors: HTTP_FAILURES });
  await w.waitText('histInfo', 'Could not load history.');
  assert.deepEqual((await historyRows(w)).map((r) => r.when), ['Waiting for a block']);
  assert.deepEqual(await pendingList(w), [record]);

  await w.net.admin('knobs', { history: null });
  await w.net.admin('knobs', { history: { omitTxs: true } });
  await inPage(w, `localStorage.setItem('${key}', 'not json')`);
  await refreshNow(w);
  await w.waitText('histInfo', '');
  await w.waitText('hist', 'No transactions yet.');
  assert.deepEqual(await pendingList(w), [], 'a list that is not JSON is overwritten by the next prune');

  // Any JSON that is no object is an answer without entries that does not say it is synced.
  for (const raw of ['5', '"txs"', 'true', 'null', '[]']) {
    await w.net.admin('knobs', { history: null });
    await w.net.admin('knobs', { history: { raw } });
    await inPage(w, "document.getElementById('histInfo').textContent = 'before'");
    await inPage(w, 'loadHistory()');
    assert.equal(await w.text('histInfo'), 'Reading the chain (up to block )…', raw);
    assert.equal(await w.text('hist'), 'No transactions yet.', raw);
  }
});

test('a history answer whose status is not 2xx is a failed read whatever its body; the next good answer shows again', { skip }, async (t) => {
  const me = await wallet();
  const entry = (n) => ({ hash: hash(n), from: SENDER, to: me.address, value: '0x1', block: n, time: TIME });
  const key = `vltr.pending.79791.${me.address.toLowerCase()}`;
  const record = (h, age) => ({ hash: h, from: me.address, to: OTHER, value: '0x1', time: Date.now() - age });
  // One record the good answer lists, one it does not list yet, one an hour old.
  const listed = record(hash(1), 0);
  const unlisted = record(hash(0xe1), 0);
  const records = [listed, unlisted, record(hash(0xe2), 3600000 + 60000)];
  const w = await openWith(t, { me, history: { entries: [entry(2), entry(1)] }, clock: true,
    allowErrors: [/Failed to load resource: the server responded with a status of (429|500)/] });
  await w.until('the history', async () => (await historyRows(w)).length === 2);
  await w.pauseClock();
  const read = async () => {
    await inPage(w, `localStorage.setItem('${key}', '${JSON.stringify(records)}')`);
    await w.evaluateInTurn('loadHistory()');
    return {
      note: await w.text('histInfo'),
      rows: (await historyRows(w)).map((r) => r.when.split(' · ')[0]),
      pending: (await pendingList(w)).map((r) => r.hash),
    };
  };
  const GOOD = { note: '', rows: ['Waiting for a block', 'Block 2', 'Block 1'], pending: [unlisted.hash] };
  // Nothing read from the body: the pending records are pruned by age only.
  const FAILED = { note: 'Could not load history.', rows: ['Waiting for a block', 'Waiting for a block'], pending: [listed.hash, unlisted.hash] };
  const cases = [
    { name: 'a good answer', history: {}, shows: GOOD },
    { name: 'the server\'s rate limit', history: { status: 429, raw: '{"error":"rate limit exceeded"}' }, shows: FAILED },
    { name: 'the good answer again', history: {}, shows: GOOD },
    // The very text of the good answer read before: the status alone decides.
    { name: 'the history with status 500', history: { status: 500 }, shows: FAILED },
    { name: 'the history with status 299', history: { status: 299 }, shows: GOOD },
    { name: 'the history with status 300', history: { status: 300 }, shows: FAILED },
  ];
  const serve = async (history) => {
    await w.net.admin('knobs', { history: null });
    await w.net.admin('knobs', { history: { entries: [entry(2), entry(1)], ...history } });
  };
  const seen = [];
  for (const c of cases) {
    await serve(c.history);
    seen.push([c.name, await read()]);
  }
  assert.deepEqual(seen, cases.map((c) => [c.name, c.shows]));

  // The devnet's own limit, shared by every client at the address: a request of another client there takes
  // the second's one turn, unless the second ends before the page's request comes.
  await serve({});
  await w.net.admin('knobs', { rateLimit: 1 });
  let limited;
  await w.until('a history refused by the limit', async () => {
    await fetch(w.net.base + 'api/config');
    limited = await read();
    return limited.note !== GOOD.note;
  });
  assert.deepEqual(limited, FAILED);
  await w.net.admin('knobs', { rateLimit: 0 });
  assert.deepEqual(await read(), GOOD);
});

test('the history is redrawn only when what it shows has changed', { skip }, async (t) => {
  const me = await wallet();
  const entry = (n, over = {}) => ({ hash: hash(n), from: SENDER, to: me.address, value: '0x1', block: n, time: TIME, ...over });
  const key = `vltr.pending.79791.${me.address.toLowerCase()}`;
  const w = await openWith(t, { me, history: { entries: [entry(2), entry(1)] }, clock: true });
  await w.until('the history', async () => (await historyRows(w)).length === 2);
  await w.pauseClock();
  const loadHistoryInTurn = () => w.evaluateInTurn('loadHistory()');
  await loadHistoryInTurn();
  // A mark on the first row tells whether the list was drawn again.
  const mark = () => inPage(w, 'document.querySelector("#hist > li").dataset.mark = "kept"');
  const kept = () => inPage(w, 'document.querySelector("#hist > li").dataset.mark === "kept"');
  const titles = async () => (await historyRows(w)).map((r) => r.title);
  const token = await tokenAddress();
  const rows = [
    { name: 'nothing changed', change: async () => {}, redrawn: false },
    { name: 'a new entry', change: () => w.net.admin('knobs', { history: { entries: [entry(3), entry(2), entry(1)] } }), redrawn: true },
    { name: 'a pending record', redrawn: true, change: () => inPage(w, `localStorage.setItem('${key}',
      '${JSON.stringify([{ hash: hash(0xd1), from: me.address, to: OTHER, value: '0x1', time: Date.now() }])}')`) },
    { name: 'the same again', change: async () => {}, redrawn: false },
    // An entry that calls a listed token reads "Contract call" once the token is listed.
    { name: 'the token list', redrawn: true, change: async () => {
      await w.net.admin('knobs', { history: { entries: [entry(4, { from: me.address, to: OTHER, value: '0x0' })] } });
      await loadHistoryInTurn();
      await inPage(w, `localStorage.setItem('vltr.tokens.79791', '${JSON.stringify([{ address: OTHER, symbol: 'OTH', name: '', decimals: 0 }])}')`);
      await mark();
    } },
    { name: 'a lock, and the same wallet opened again', redrawn: true, change: async () => {
      await w.page.click('#btnLock');
      await w.waitView('vUnlock');
      await w.page.fill('#unlockPw', PASSWORD);
      await w.page.click('#btnUnlock');
      await w.page.clock.runFor(100); // the unlock waits 30 ms for its busy label to be painted
      await w.waitView('vMain');
      await w.untilInTurn('the history after the unlock', async () => (await historyRows(w)).length === 2);
      await inPage(w, 'document.querySelector("#hist > li").dataset.mark = "kept"');
      await inPage(w, '$("hist").replaceChildren()');
    } },
  ];
  const seen = [];
  for (const row of rows) {
    await mark();
    await row.change();
    await loadHistoryInTurn();
    seen.push([row.name, !(await kept())]);
  }
  assert.deepEqual(seen, rows.map((r) => [r.name, r.redrawn]));
  assert.deepEqual(await titles(), [`Sent to ${shortOf(OTHER)}`, 'Contract call (OTH)']);
});

test('an answer whose text was read before is not read again; the note and the pruning stay right', { skip }, async (t) => {
  const me = await wallet();
  const entry = (n) => ({ hash: hash(n), from: SENDER, to: me.address, value: '0x1', block: n, time: TIME });
  const key = `vltr.pending.79791.${me.address.toLowerCase()}`;
  const w = await openWith(t, { me, history: { entries: [entry(2), entry(1)], synced: false, indexedTo: 77 }, clock: true });
  await w.until('the history', async () => (await historyRows(w)).length === 2);
  await w.pauseClock();
  await inPage(w, 'loadHistory()');
  // Each server entry checked counts once.
  await inPage(w, `(() => {
    window.__checked = 0;
    const check = historyEntry;
    historyEntry = (...args) => { __checked++; return check(...args); };
  })()`);
  // A record of a listed entry, and one the server does not list yet, written after the answer was read.
  const records = [hash(1), hash(0xd1)].map((h) => ({ hash: h.toUpperCase().replace('0X', '0x'), from: me.address, to: OTHER, value: '0x1', time: Date.now() }));
  await inPage(w, `localStorage.setItem('${key}', '${JSON.stringify(records)}')`);
  await inPage(w, "document.getElementById('histInfo').textContent = 'before'");
  await inPage(w, 'loadHistory()');
  assert.equal(await inPage(w, '__checked'), 0, 'the same answer is not checked again');
  assert.deepEqual((await pendingList(w)).map((r) => r.hash), [records[1].hash], 'the listed record pruned');
  assert.equal(await w.text('histInfo'), 'Reading the chain (up to block 77)…');
  assert.deepEqual((await historyRows(w)).map((r) => r.when.split(' · ')[0]), ['Waiting for a block', 'Block 2', 'Block 1']);

  // Another answer is read.
  await w.net.admin('knobs', { history: { entries: [entry(3), entry(2), entry(1)], synced: true } });
  await inPage(w, 'loadHistory()');
  assert.equal(await inPage(w, '__checked'), 3);
  assert.equal(await w.text('histInfo'), '');
  assert.deepEqual((await historyRows(w)).map((r) => r.when.split(' · ')[0]), ['Waiting for a block', 'Block 3', 'Block 2', 'Block 1']);
});

test('a long history holds only the rows near the visible part; scrolling shows every entry as a short list does; a lock empties it', { skip }, async (t) => {
  const me = await wallet();
  const COUNT = 1000;
  const BIG = 10n ** 12n * VLTR;
  const entries = (first) => Array.from({ length: COUNT }, (_, i) => ({
    hash: hash(first + i), from: SENDER, to: me.address, value: '0x' + (first + i).toString(16), block: first + i, time: TIME,
    // Rows of failed entries with a large amount wrap their lines where the others do not.
    ...(i % 7 ? {} : { status: 'failed', value: '0x' + BIG.toString(16) }) }));
  const w = await openWith(t, { me, history: { entries: entries(1) }, devnet: { explorer: 'https://explorer.example/' } });
  await w.page.setViewportSize({ width: 420, height: 700 });
  const rowCount = () => inPage(w, 'document.querySelectorAll("#hist > li").length');
  await w.until('the first history', async () => (await historyRows(w))[0]?.when.startsWith('Block 1 ·'));
  assert.ok(await rowCount() < 100, `${await rowCount()} rows in the document`);

  // Scrolling down a screen at a time: every row seen is where the one before it ends, and reads as a row
  // of a short list does.
  const scan = () => inPage(w, `(async () => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const seen = new Map();
    let most = 0;
    for (let y = 0; ; y = window.scrollY + window.innerHeight - 50) {
      window.scrollTo(0, y);
      await frame();
      const rows = [...document.querySelectorAll('#hist > li')];
      most = Math.max(most, rows.length);
      for (const li of rows) {
        const box = li.getBoundingClientRect();
        if (box.bottom < 0 || box.top > window.innerHeight) continue;
        const [title, when] = li.firstElementChild.children;
        seen.set(when.textContent.split(' · ')[0], { top: box.top + window.scrollY, bottom: box.bottom + window.scrollY,
          title: title.textContent, failed: when.textContent.endsWith(' · FAILED'), amount: li.lastElementChild.textContent,
          link: li.classList.contains('link') });
      }
      if (window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1) break;
    }
    const list = document.getElementById('hist').getBoundingClientRect();
    return { seen: [...seen], most, listBottom: list.bottom + window.scrollY };
  })()`);
  const scanned = async (width) => {
    const { seen, most, listBottom } = await scan();
    assert.ok(most < 100, `at most ${most} rows in the document at once, ${width} px wide`);
    assert.deepEqual(seen.map(([block]) => block), Array.from({ length: COUNT }, (_, i) => `Block ${i + 1}`),
      `every entry, in order, ${width} px wide`);
    const wrong = seen.filter(([, r], i) => r.title !== `Received from ${shortOf(SENDER)}` || r.amount !== (i % 7 ? '+0 VLTR' : '+1,000,000,000,000 VLTR') ||
      !r.link || r.failed !== (i % 7 === 0) || (i > 0 && Math.abs(r.top - seen[i - 1][1].bottom) > 1.5));
    assert.deepEqual(wrong.slice(0, 3), [], `${width} px wide`);
    assert.ok(Math.abs(seen.at(-1)[1].bottom - listBottom) <= 1.5, `the list ends with its last entry, ${width} px wide`);
  };
  await scanned(420);
  // Another width wraps the lines otherwise.
  await w.page.setViewportSize({ width: 900, height: 700 });
  await scanned(900);

  // A row far down the list opens its transaction in the explorer.
  await inPage(w, `window.open = (...a) => { window.__opened = a; return null; }`);
  await w.page.click('#hist > li:last-child');
  assert.equal((await inPage(w, 'window.__opened'))[0], `https://explorer.example/tx/${hash(COUNT)}`);

  // Another answer replaces every row at once, and its rows fill the screen where the page was scrolled to.
  await w.net.admin('knobs', { history: { entries: entries(100000) } });
  await inPage(w, 'loadHistory()');
  const blocks = (await historyRows(w)).map((r) => Number(r.when.split(' · ')[0].slice('Block '.length)));
  assert.ok(blocks.length < 100 && blocks.every((b) => b >= 100000), JSON.stringify(blocks));
  const [rowsTop, rowsBottom, seenTop, seenBottom] = await inPage(w, `(() => {
    const list = document.getElementById('hist');
    const whole = list.getBoundingClientRect();
    return [list.firstElementChild.getBoundingClientRect().top, list.lastElementChild.getBoundingClientRect().bottom,
      Math.max(0, whole.top), Math.min(window.innerHeight, whole.bottom)];
  })()`);
  assert.ok(rowsTop <= seenTop && rowsBottom >= seenBottom, `rows from ${rowsTop} to ${rowsBottom} px, list seen from ${seenTop} to ${seenBottom} px`);

  // A lock empties the list, and scrolling does not fill it again.
  await w.page.click('#btnLock');
  await w.waitView('vUnlock');
  await inPage(w, 'window.dispatchEvent(new Event("scroll"))');
  assert.equal(await rowCount(), 0);
});

// The tests that change the node between their own refreshes stop the page's clock, and with it the refresh
// timer, whose requests could straddle a change; one refresh of their own first lets any the timer began end.

test('one failing node request leaves every figure as it was, an unreadable answer stops where it is read, with a red dot; the history still loads', { skip }, async (t) => {
  const w = await openWith(t, { allowErrors: HTTP_FAILURES, clock: true });
  await w.waitText('bal', '10');
  await w.pauseClock();
  await refreshNow(w);
  const histories = countRequests(w, '/api/history?');
  const height = await w.text('netHeight');
  await w.net.admin('account', { address: w.me.address, balance: (20n * VLTR).toString() });
  await w.net.admin('mine');
  for (const method of ['vltr_getBalance', 'vltr_blockNumber', 'vltr_chainId']) {
    await w.net.admin('knobs', { methods: { [method]: { fail: 'http', status: 502 } } });
    const historyBefore = histories.length;
    await refreshNow(w);
    assert.equal(await w.page.getAttribute('#netDot', 'class'), 'dot bad', method);
    assert.equal(await w.text('bal'), '10', method);
    assert.equal(await w.text('netHeight'), height, method);
    assert.equal(await inPage(w, 'String(state.balance)'), String(10n * VLTR), method);
    await w.untilInTurn('the history request', async () => histories.length > historyBefore);
    await w.net.admin('reset');
  }
  // An answer that is no quantity counts as a failure too, and stops where it is read: chain ID first, then
  // the balance, which is written (screen and state) before the height is read.
  for (const [method, shown] of [['vltr_chainId', 10n], ['vltr_getBalance', 10n], ['vltr_blockNumber', 20n]]) {
    await w.net.admin('knobs', { methods: { [method]: { result: 'lots' } } });
    await refreshNow(w);
    assert.equal(await w.page.getAttribute('#netDot', 'class'), 'dot bad', method);
    assert.equal(await w.text('bal'), String(shown), method);
    assert.equal(await inPage(w, 'String(state.balance)'), String(shown * VLTR), method);
    assert.equal(await w.text('netHeight'), height, method);
    await w.net.admin('reset');
  }
  await waitBalance(w, 20n * VLTR);
  assert.equal(await w.text('bal'), '20');
  assert.equal(await w.page.getAttribute('#netDot', 'class'), 'dot ok');
  assert.notEqual(await w.text('netHeight'), height);
});

test('a lock while the three requests wait writes nothing', { skip }, async (t) => {
  const w = await openWith(t, { clock: true });
  await w.waitText('bal', '10');
  await w.pauseClock();
  await refreshNow(w);
  await w.net.admin('account', { address: w.me.address, balance: (20n * VLTR).toString() });
  const balance = await holdRpc(w, 'vltr_getBalance');
  const pending = w.evaluateInTurn('refresh()');
  await w.until('the balance request', () => balance.reached());
  await w.page.click('#btnLock');
  await w.waitView('vUnlock');
  balance.release();
  await pending;
  assert.equal(await inPage(w, 'state.balance'), null);
  assert.equal(await w.text('bal'), '10', 'the figure of the locked wallet stays until the next one is read');
  assert.equal(await w.text('hist'), '');
});

test('a node on another chain: nothing is updated, at most one configuration reload per 10 s', { skip }, async (t) => {
  const w = await openWith(t, { allowErrors: HTTP_FAILURES, clock: true });
  await w.waitText('bal', '10');
  await w.pauseClock();
  await refreshNow(w);
  const configLoads = countRequests(w, '/api/config');
  const histories = countRequests(w, '/api/history?');
  // The node moves to chain 79793 while the server's configuration still names 79791: every reload fails.
  await w.net.admin('account', { address: w.me.address, balance: (20n * VLTR).toString() });
  await w.net.admin('chain', { chainId: 79793 });
  await w.net.admin('account', { address: w.me.address, balance: (30n * VLTR).toString() });
  await w.net.admin('knobs', { config: { override: { chainId: 79791 } } });
  const historyBefore = histories.length;
  await refreshNow(w);
  await w.untilInTurn('the reload', async () => configLoads.length === 1);
  await w.untilInTurn('the mismatch', async () => (await w.text('netName')) === 'Cannot reach node: chain ID mismatch');
  await refreshNow(w); // as the timer would, 6 s later: no second reload yet
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(configLoads.length, 1);
  assert.equal(await w.text('bal'), '10');
  assert.equal(histories.length, historyBefore, 'no history load on a mismatch');
  await inPage(w, 'state.netReloadAt -= 10001'); // 12 s after the first
  await refreshNow(w);
  await w.untilInTurn('the second reload', async () => configLoads.length === 2);
  assert.equal(await inPage(w, 'state.chainId'), '79791', 'the accepted chain stays');
});

test('without an accepted network the server\'s entries are shown and no pending list is read or written', { skip }, async (t) => {
  const me = await wallet();
  const key = `vltr.pending.79791.${me.address.toLowerCase()}`;
  const record = { hash: hash(0xc1), from: me.address, to: OTHER, value: '0x1', time: Date.now() };
  const w = await openWith(t, {
    me,
    storage: { [key]: JSON.stringify([record]) },
    history: { entries: [{ hash: hash(0xc2), from: SENDER, to: me.address, value: '0x1', block: 3, time: TIME }] },
    devnet: { chain: 5 }, // a chain this build does not pin: no configuration is ever accepted
  });
  await w.until('the history', async () => (await historyRows(w)).length === 1);
  assert.equal((await historyRows(w))[0].title, `Received from ${shortOf(SENDER)}`);
  assert.equal((await historyRows(w))[0].link, false, 'no explorer without a configuration');
  await w.waitText('bal', '10');
  assert.equal(await inPage(w, 'state.cfg'), null);
  assert.deepEqual(await pendingList(w), [record], 'untouched');
  assert.deepEqual(Object.keys(await w.storage()).filter((k) => k.startsWith('vltr.pending.')), [key]);
  assert.equal(await w.text('tokens'), 'No tokens added.');
});

async function tokenAddress() {
  const { DEFAULT_TOKEN_ADDRESS } = await import('../../tools/devnet/settings.js');
  return DEFAULT_TOKEN_ADDRESS;
}

/** Counts the page's requests whose address contains `part`, from now on. */
function countRequests(w, part) {
  const seen = [];
  w.page.on('request', (req) => {
    if (req.url().includes(part)) seen.push(req.url());
  });
  return seen;
}
