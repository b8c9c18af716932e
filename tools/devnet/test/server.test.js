// The wallet-server surface the page relies on: "api/config", "api/history",
// the JSON-RPC 2.0 envelope and method shapes, CORS for the page's origin, the faucet.
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, describe, test } from 'node:test';
import { MAX_BODY_BYTES } from '../http-util.js';
import { devnetForTest } from '../test-support/client.js';
import { makeWallet } from '../test-support/wallet.js';

const QUANTITY = /^0x(0|[1-9a-f][0-9a-f]*)$/;
const E18 = 10n ** 18n;
const erin = makeWallet(21);

describe('wallet server', () => {
  let c;
  before(async () => {
    c = await devnetForTest({ faucet: 100n * E18, explorer: 'https://explorer.invalid', rateLimit: 0 });
  });
  after(() => c.close());

  test('api/config has the members the page reads', async () => {
    const res = await c.get('api/config');
    assert.equal(res.status, 200);
    assert.match(res.headers.get('content-type'), /application\/json/);
    const cfg = await res.json();
    assert.equal(cfg.chainId, 79791);
    assert.equal(cfg.network, 'Testnet');
    assert.equal(cfg.explorer, 'https://explorer.invalid');
    assert.equal(cfg.faucet, '');
    assert.equal(cfg.minDesktopVersion, '0.1.0');
    assert.deepEqual(Object.keys(cfg.tokens[0]), ['address', 'symbol', 'name', 'decimals']);
  });

  test('node methods answer hex quantities and the block has baseFeePerGas', async () => {
    assert.equal(await c.rpc('vltr_chainId'), '0x137af');
    for (const m of ['vltr_blockNumber', 'vltr_maxPriorityFeePerGas']) assert.match(await c.rpc(m), QUANTITY);
    assert.match(await c.rpc('vltr_getBalance', [erin.address, 'latest']), QUANTITY);
    assert.match(await c.rpc('vltr_getTransactionCount', [erin.address, 'pending']), QUANTITY);
    const block = await c.rpc('vltr_getBlockByNumber', ['latest', false]);
    for (const k of ['number', 'timestamp', 'baseFeePerGas', 'gasLimit', 'gasUsed']) assert.match(block[k], QUANTITY, k);
    assert.match(block.hash, /^0x[0-9a-f]{64}$/);
    assert.ok(Array.isArray(block.transactions));
    assert.equal((await c.rpc('vltr_getBlockByNumber', ['0x0', false])).number, '0x0');
    assert.equal(await c.rpc('vltr_getBlockByNumber', ['0xffffff', false]), null);
  });

  test('the faucet funds an address the first time it is seen, once, with a history entry', async () => {
    const frank = makeWallet(22);
    const h0 = await c.history(frank.address); // history is a first sight too
    assert.equal(h0.txs.length, 1);
    const [grant] = h0.txs;
    assert.match(grant.hash, /^0x[0-9a-f]{64}$/);
    assert.equal(grant.to, frank.address);
    assert.equal(BigInt(grant.value), 100n * E18);
    assert.equal(await c.balance(frank.address), 100n * E18);
    await c.balance(frank.address);
    assert.equal((await c.history(frank.address)).txs.length, 1, 'no second grant');
  });

  test('the JSON-RPC envelope: id echoed, parse errors, unknown methods, bad params', async () => {
    const res = await c.post('rpc', { jsonrpc: '2.0', id: 1712345678901, method: 'vltr_chainId', params: [] });
    assert.deepEqual(await res.json(), { jsonrpc: '2.0', id: 1712345678901, result: '0x137af' });
    assert.equal((await (await c.post('rpc', '{not json')).json()).error.code, -32700);
    assert.equal((await (await c.post('rpc', { id: 1, method: 'vltr_chainId' })).json()).error.code, -32600);
    assert.equal((await (await c.post('rpc', [{ jsonrpc: '2.0', id: 1, method: 'vltr_chainId' }])).json()).error.code, -32600);
    assert.equal((await c.call('eth_chainId')).body.error.code, -32601);
    assert.equal((await c.call('vltr_getBalance', ['0x1234', 'latest'])).body.error.code, -32602);
    assert.equal((await c.call('vltr_getBalance', ['q' + erin.address.slice(1), 'latest'])).body.error.code, -32602);
    assert.equal((await c.call('vltr_getBlockByNumber', ['newest', false])).body.error.code, -32602);
    assert.equal((await c.call('vltr_estimateGas', [{ to: erin.address, value: '0x01' }])).body.error.code, -32602);
  });

  test('an id that cannot be echoed back is refused before the method runs', async () => {
    const deep = '['.repeat(100_000) + ']'.repeat(100_000);
    for (const id of [deep, '{"a":1}', 'true', '[1]']) {
      const res = await c.post('rpc', `{"jsonrpc":"2.0","id":${id},"method":"vltr_chainId","params":[]}`);
      assert.equal(res.status, 200, id.slice(0, 10));
      assert.deepEqual((await res.json()).error.code, -32600, id.slice(0, 10));
    }
    const res = await c.post('rpc', { jsonrpc: '2.0', id: 'text id', method: 'vltr_chainId', params: [] });
    assert.deepEqual(await res.json(), { jsonrpc: '2.0', id: 'text id', result: '0x137af' });
  });

  test('a body over the limit is answered with 413 before the connection closes', async () => {
    const body = Buffer.alloc(MAX_BODY_BYTES + 1, ' ');
    for (const path of ['rpc', 'admin/mine']) {
      const { status, json } = await new Promise((resolve, reject) => {
        const req = http.request(c.base + path, { method: 'POST', headers: { 'Content-Type': 'application/json' } }, (res) => {
          let text = '';
          res.on('data', (d) => (text += d));
          res.on('end', () => resolve({ status: res.statusCode, json: JSON.parse(text) }));
        });
        req.on('error', reject);
        req.end(body);
      });
      assert.equal(status, 413, path);
      assert.match(json.error, /body over/, path);
    }
    assert.equal((await c.call('vltr_chainId')).body.result, '0x137af', 'the devnet goes on');
  });

  test('history of a text that is not an address is empty with status 400', async () => {
    const res = await c.get('api/history?address=nobody');
    assert.equal(res.status, 400);
    assert.deepEqual((await res.json()).txs, []);
  });

  test('CORS: the page origin is allowed, a foreign one is not', async () => {
    for (const origin of ['vltr://localhost', 'http://127.0.0.1:4173']) {
      const res = await c.get('api/config', { Origin: origin });
      assert.equal(res.headers.get('access-control-allow-origin'), origin);
      const pre = await fetch(c.base + 'rpc', {
        method: 'OPTIONS',
        headers: { Origin: origin, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'content-type' },
      });
      assert.equal(pre.status, 204);
      assert.equal(pre.headers.get('access-control-allow-origin'), origin);
      assert.match(pre.headers.get('access-control-allow-headers'), /Content-Type/i);
      assert.match(pre.headers.get('access-control-allow-methods'), /POST/);
    }
    const res = await c.get('api/config', { Origin: 'https://evil.example' });
    assert.equal(res.headers.get('access-control-allow-origin'), null);
    const pre = await fetch(c.base + 'rpc', { method: 'OPTIONS', headers: { Origin: 'https://evil.example', 'Access-Control-Request-Method': 'POST' } });
    assert.equal(pre.status, 403);
  });

  test('unknown paths and wrong methods', async () => {
    assert.equal((await c.get('nothing')).status, 404);
    assert.equal((await c.get('rpc')).status, 405);
    assert.equal((await c.post('api/config', {})).status, 405);
  });

  test('admin requests need a JSON content type and carry no CORS', async () => {
    const res = await fetch(c.base + 'admin/mine', { method: 'POST', headers: { 'Content-Type': 'text/plain', Origin: 'vltr://localhost' }, body: '{}' });
    assert.equal(res.status, 415);
    assert.equal(res.headers.get('access-control-allow-origin'), null);
  });
});

test('--no-admin turns the admin endpoint off', async () => {
  const c = await devnetForTest({ admin: false, rateLimit: 0 });
  try {
    assert.equal((await c.post('admin/mine', {})).status, 404);
  } finally {
    await c.close();
  }
});
