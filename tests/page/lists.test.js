// The page's stored lists in Node, without a browser: the token list read from page storage (defaults,
// invalid entries, the limit, the cache), the pending store, and which server history entries can be shown.
// balance.js, send.js and tokens.js run after core.js in the page's context; the module is the real vltr.wasm.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadVltrWallet, moduleMissing } from '../support/vltr-module.js';
import { buildPage, pageSettings, pageSourcesMissing, root } from './harness/page-build.js';
import { pageContext } from './harness/vm-page.js';

const skip = moduleMissing || pageSourcesMissing;
const SAMPLE = pageSettings().sampleToken79791;
const A = (digit) => 'Q' + digit.repeat(128);

let built;
let page;
let storage;
let validAddressCalls = 0;

/** The page's storage as the page sees it: texts by key. */
class FakeStorage {
  constructor() {
    this.items = new Map();
  }
  get length() {
    return this.items.size;
  }
  key(i) {
    return [...this.items.keys()][i] ?? null;
  }
  getItem(k) {
    return this.items.has(k) ? this.items.get(k) : null;
  }
  setItem(k, v) {
    this.items.set(k, String(v));
  }
  removeItem(k) {
    this.items.delete(k);
  }
}

before(async () => {
  if (skip) return;
  const real = await loadVltrWallet();
  // The module with its address check counted, to see what the list cache spares.
  const wallet = Object.assign(Object.create(null), real, {
    validAddress: (...args) => {
      validAddressCalls++;
      return real.validAddress(...args);
    },
  });
  built = buildPage();
  page = pageContext({ pageDir: built.dir, wallet });
  storage = new FakeStorage();
  page('globalThis').localStorage = storage;
  for (const name of ['balance.js', 'send.js', 'tokens.js']) {
    const file = join(root, 'page/app', name);
    page(`'use strict';\n${readFileSync(file, 'utf8')}`);
  }
});

after(() => built?.remove());

function onChain(chainId, address = A('a')) {
  const state = page('state');
  state.chainId = chainId;
  state.address = address;
}

const token = (over = {}) => ({ address: A('1'), symbol: 'TK', name: 'Token', decimals: 6, ...over });

test('validToken: what a stored token entry must be', { skip }, () => {
  const validToken = page('validToken');
  const rows = [
    [token(), true],
    [token({ address: ` ${A('1')} ` }), true], // the module's address check trims
    [token({ address: 'Q' + 'ab'.repeat(64).toUpperCase() }), true],
    [token({ symbol: 'a.B_c-9' }), true],
    [token({ symbol: 'ABCDEFGHIJK' }), true],
    [token({ name: '' }), true],
    [token({ name: 'x'.repeat(32) }), true],
    [token({ name: '😀'.repeat(16) }), true], // 32 code units
    [token({ decimals: 0 }), true],
    [token({ decimals: 36 }), true],
    [token({ symbol: 'vLtR' }), false],
    [token({ symbol: 'ABCDEFGHIJKL' }), false],
    [token({ symbol: '' }), false],
    [token({ symbol: 'A B' }), false],
    [token({ symbol: 'TK\n' }), false],
    [token({ name: 'x'.repeat(33) }), false],
    [token({ name: '😀'.repeat(16) + 'x' }), false],
    [token({ name: 'Tok\u200Ben' }), false],
    [token({ name: 'Tok\u202Een' }), false],
    [token({ name: 'Tok\u0000' }), false],
    [token({ name: 'Tok\u00ADen' }), false],
    [token({ name: 'x\uFEFF' }), false],
    [token({ name: 5 }), false],
    [token({ decimals: 37 }), false],
    [token({ decimals: 1.5 }), false],
    [token({ decimals: -1 }), false],
    [token({ decimals: '6' }), false],
    [token({ address: 'q' + '1'.repeat(128) }), false],
    [token({ address: A('1').slice(0, 128) }), false],
    [token({ address: 7 }), false],
    [null, false],
    ['TK', false],
    [[token()], false],
  ];
  for (const [entry, expected] of rows) assert.equal(validToken(entry), expected, JSON.stringify(entry));
});

test('getTokens: the stored list per chain, the defaults, skipped entries and the limit', { skip }, () => {
  const getTokens = page('getTokens');
  const key = 'vltr.tokens.79791';
  const vtt = [{ address: SAMPLE, symbol: 'VTT', name: 'VltrTestToken', decimals: 18 }];
  const read = (text) => {
    if (text === undefined) storage.removeItem(key);
    else storage.setItem(key, text);
    return JSON.parse(JSON.stringify(getTokens()));
  };

  onChain(null);
  assert.deepEqual(JSON.parse(JSON.stringify(getTokens())), [], 'no accepted chain: no list');
  onChain('79791');
  const bad = [token({ symbol: 'Vltr' }), token({ name: 'n'.repeat(33) }), token({ name: 'a\u200Bb' }), token({ decimals: 37 }),
    token({ decimals: 1.5 }), token({ address: 'Qxyz' })];
  const twelve = Array.from({ length: 12 }, (_, i) => token({ address: A(i.toString(16)), symbol: `T${i}` }));
  const rows = [
    ['nothing stored', undefined, vtt],
    ['an empty list stays empty', '[]', []],
    ['broken JSON', '[{"address":', vtt],
    ['an object', '{"address": "Q"}', vtt],
    ['a text', '"tokens"', vtt],
    ['null', 'null', vtt],
    ['invalid entries skipped, the rest in order', JSON.stringify([token({ symbol: 'A' }), ...bad, token({ symbol: 'B' }), 7, null]),
      [token({ symbol: 'A' }), token({ symbol: 'B' })]],
    ['only the first 10 of 12', JSON.stringify(twelve), twelve.slice(0, 10)],
    ['10 after skipped ones', JSON.stringify([...bad, ...twelve]), twelve.slice(0, 10)],
  ];
  for (const [name, text, expected] of rows) assert.deepEqual(read(text), expected, name);

  onChain('79793');
  storage.removeItem('vltr.tokens.79793');
  assert.deepEqual(JSON.parse(JSON.stringify(getTokens())), [], 'chain 79793 has no default');
});

test('getTokens reuses its list while the stored text is the same', { skip }, () => {
  const getTokens = page('getTokens');
  onChain('79791');
  storage.setItem('vltr.tokens.79791', JSON.stringify([token(), token({ address: A('2') })]));
  const first = getTokens();
  const calls = validAddressCalls;
  assert.equal(getTokens(), first);
  assert.equal(validAddressCalls, calls, 'no module calls for an unchanged text');
  storage.setItem('vltr.tokens.79791', JSON.stringify([token()]));
  assert.notEqual(getTokens(), first);
  assert.equal(getTokens().length, 1);
  onChain('79793');
  storage.setItem('vltr.tokens.79793', JSON.stringify([token()]));
  assert.equal(getTokens()[0].address, A('1'), 'the cache is per key');
});

test('setTokens stores the first 10 entries with their four members; findToken ignores letter case', { skip }, () => {
  const setTokens = page('setTokens');
  const findToken = page('findToken');
  onChain('79791');
  const entries = Array.from({ length: 11 }, (_, i) => ({ extra: true, decimals: 2, name: '', symbol: `S${i}`, address: A(i.toString(16)) }));
  setTokens(entries);
  const stored = JSON.parse(storage.getItem('vltr.tokens.79791'));
  assert.equal(stored.length, 10);
  assert.deepEqual(Object.keys(stored[0]), ['address', 'symbol', 'name', 'decimals']);
  const mixed = 'Q' + 'aB'.repeat(64);
  setTokens([token({ address: mixed })]);
  assert.equal(findToken('Q' + 'Ab'.repeat(64)).address, mixed);
  assert.equal(findToken(A('b')), undefined);
});

test('a token already listed under another letter case is refused before any request', { skip }, async () => {
  onChain('79791');
  page('setTokens')([token({ address: 'Q' + 'cd'.repeat(64) })]);
  const lookUp = page('lookUpToken');
  await assert.rejects(lookUp('Q' + 'CD'.repeat(64), A('a')), { message: 'This token is already in the list.' });
  await assert.rejects(lookUp('Q' + 'cd'.repeat(63), A('a')), { message: /^Invalid recipient address\. VLTR addresses/ });
});

test('tokErr hides a node refusal behind one text and keeps other failures', { skip }, () => {
  const tokErr = page('tokErr');
  assert.equal(tokErr(Object.assign(new Error('execution reverted: <b>call me</b>'), { rpcRejected: true })).message,
    'The token contract refused this transfer.');
  assert.equal(tokErr(new Error('RPC error 502')).message, 'RPC error 502');
  assert.equal(tokErr(new TypeError('Failed to fetch')).message, 'Failed to fetch');
});

test('the pending store: one list per chain and wallet, at most 50, unreadable lists read as empty', { skip }, () => {
  const [pendingKey, getPending, setPending] = ['pendingKey', 'getPending', 'setPending'].map(page);
  const wallet = 'Q' + 'Ef'.repeat(64);
  onChain('79791', wallet);
  const key = 'vltr.pending.79791.q' + 'ef'.repeat(64);
  assert.equal(pendingKey(), key);
  for (const text of [null, 'not json', '{"hash": "0x1"}', '"x"', '5']) {
    if (text === null) storage.removeItem(key);
    else storage.setItem(key, text);
    assert.deepEqual(JSON.parse(JSON.stringify(getPending())), [], String(text));
  }
  const records = Array.from({ length: 50 }, (_, i) => ({ hash: `0x${i}`, time: i }));
  setPending(records);
  setPending([{ hash: '0xnew', time: 99 }, ...getPending()]);
  const stored = JSON.parse(storage.getItem(key));
  assert.equal(stored.length, 50);
  assert.equal(stored[0].hash, '0xnew');
  assert.equal(stored[49].hash, '0x48', 'the oldest went');
  assert.equal(getPending('vltr.pending.79793.x').length, 0, 'a given key');

  onChain(null, wallet);
  const before = new Map(storage.items);
  assert.equal(pendingKey(), null);
  assert.deepEqual(JSON.parse(JSON.stringify(getPending())), []);
  setPending([{ hash: '0x1' }]);
  assert.deepEqual(storage.items, before, 'nothing written without an accepted chain');
});

test('history entries: which the page can show, and their values', { skip }, () => {
  const historyEntry = page('historyEntry');
  const ok = { hash: '0x' + 'ab'.repeat(32), from: A('1'), to: A('2'), block: 5, time: 1, status: 'success' };
  const rows = [
    [{ ...ok, value: '0x0' }, 0n],
    [{ ...ok, value: '0xDE0B6B3A7640000' }, 10n ** 18n],
    [{ ...ok, value: '1000000000000000000' }, 10n ** 18n],
    [{ ...ok, value: '0x' + 'f'.repeat(64) }, (1n << 256n) - 1n],
    [{ ...ok }, 0n],
    [{ ...ok, value: null }, 0n],
    [{ ...ok, from: undefined }, 0n],
    [{ ...ok, hash: 'anything' }, 0n],
    [{ ...ok, value: 'lots' }, null],
    [{ ...ok, value: '' }, null],
    [{ ...ok, value: '0x' }, null],
    [{ ...ok, value: ' 1' }, null],
    [{ ...ok, value: '-1' }, null],
    [{ ...ok, value: '1e18' }, null],
    [{ ...ok, value: 1 }, null],
    [{ ...ok, value: '0x' + '1'.repeat(65) }, null],
    [{ ...ok, hash: undefined, value: '0x1' }, null],
    [{ ...ok, hash: 12, value: '0x1' }, null],
    [{ ...ok, from: 5, value: '0x1' }, 1n], // shown as received from nobody
    [{ ...ok, from: null, to: undefined, block: '5', time: '1', value: '0x1' }, 1n],
    // A list as text recurses through its nesting; an object as text may throw.
    ...['from', 'to', 'block', 'time'].flatMap((k) =>
      [[[5]], {}, { toString: 1 }, { toString: {} }, true].map((v) => [{ ...ok, [k]: v, value: '0x1' }, null])),
    [null, null],
    ['0x1', null],
  ];
  for (const [entry, value] of rows) {
    const read = historyEntry(entry);
    assert.equal(read === null ? null : read.value, value, JSON.stringify(entry));
  }
});
