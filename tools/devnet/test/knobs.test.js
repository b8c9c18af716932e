// The test knobs of the admin endpoint: chain switch, other configurations, method delays,
// failures and refusals (before or after the node ran the method), canned results, history variants,
// fees, a token that answers false, and the rate limit.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { devnetForTest } from '../test-support/client.js';
import { addressWord, callData, makeWallet, signTx, uintWord } from '../test-support/wallet.js';

const E18 = 10n ** 18n;
const gina = makeWallet(31);
const hank = makeWallet(32);

describe('knobs', () => {
  let c;
  before(async () => {
    c = await devnetForTest({ rateLimit: 0 });
  });
  afterEach(async () => {
    await c.admin('reset');
    await c.admin('chain', { chainId: 79791 });
  });
  after(() => c.close());

  test('switching the chain changes node and config; each chain keeps its own ledger', async () => {
    await c.admin('account', { address: gina.address, balance: '1000' });
    const status = await c.admin('chain', { chainId: 79793 });
    assert.equal(status.chainId, 79793);
    assert.equal(await c.rpc('vltr_chainId'), '0x137b1');
    const cfg = await c.getJson('api/config');
    assert.equal(cfg.chainId, 79793);
    assert.equal(cfg.network, 'Testnet v2');
    assert.equal(await c.balance(gina.address), 0n, 'coins do not carry over');
    await c.admin('chain', { chainId: 79791 });
    assert.equal(await c.balance(gina.address), 1000n);
    await c.admin('chain', { chainId: 79791, reset: true });
    assert.equal(await c.balance(gina.address), 0n, 'a reset chain starts afresh');
  });

  test('a transaction for the old chain is refused after a switch', async () => {
    await c.admin('account', { address: gina.address, balance: E18.toString() });
    const tx = signTx(gina, { chainId: 79791n, nonce: 0n, tip: 1n, feeCap: 10n ** 10n, gas: 21000n, to: hank.address, value: 1n });
    await c.admin('chain', { chainId: 79793 });
    const { body } = await c.call('vltr_sendRawTransaction', [tx.raw]);
    assert.match(body.error.message, /invalid chain id/);
  });

  test('other configurations: unpinned chain, minimum version, omitted members, non-JSON, status', async () => {
    await c.admin('knobs', { config: { override: { chainId: 5 } } });
    assert.equal((await c.getJson('api/config')).chainId, 5);
    assert.equal(await c.rpc('vltr_chainId'), '0x137af', 'the node stays on its chain');
    await c.admin('knobs', { config: { override: { chainId: '79793', minDesktopVersion: '0.1.12' } } });
    const cfg = await c.getJson('api/config');
    assert.equal(cfg.chainId, '79793');
    assert.equal(cfg.minDesktopVersion, '0.1.12');
    await c.admin('knobs', { config: { omit: ['minDesktopVersion', 'explorer'] } });
    const omitted = await c.getJson('api/config');
    assert.ok(!('minDesktopVersion' in omitted) && !('explorer' in omitted));
    await c.admin('knobs', { config: { raw: '<html>bad gateway</html>', status: 502 } });
    const res = await c.get('api/config');
    assert.equal(res.status, 502);
    assert.equal(await res.text(), '<html>bad gateway</html>');
    await c.admin('knobs', { config: null });
    assert.equal((await c.getJson('api/config')).chainId, 79791);
  });

  test('a delayed method answers late', async () => {
    await c.admin('knobs', { methods: { vltr_blockNumber: { delayMs: 300 } } });
    const t0 = Date.now();
    await c.rpc('vltr_blockNumber');
    assert.ok(Date.now() - t0 >= 280);
  });

  test('refusals with and without a message', async () => {
    await c.admin('knobs', { methods: { vltr_sendRawTransaction: { fail: 'refuse', message: 'nonce too low' } } });
    let { status, body } = await c.call('vltr_sendRawTransaction', ['0x02']);
    assert.equal(status, 200);
    assert.deepEqual(body.error, { code: -32000, message: 'nonce too low' });
    await c.admin('knobs', { methods: { vltr_sendRawTransaction: { fail: 'refuse', message: null, code: -32003 } } });
    ({ body } = await c.call('vltr_sendRawTransaction', ['0x02']));
    assert.deepEqual(body.error, { code: -32003 });
    assert.ok(!('result' in body));
  });

  test('HTTP failures, dropped connections and non-JSON answers', async () => {
    await c.admin('knobs', { methods: { vltr_chainId: { fail: 'http', status: 502 } } });
    const res = await c.post('rpc', { jsonrpc: '2.0', id: 1, method: 'vltr_chainId', params: [] });
    assert.equal(res.status, 502);
    await c.admin('knobs', { methods: { vltr_chainId: { fail: 'drop' } } });
    await assert.rejects(c.post('rpc', { jsonrpc: '2.0', id: 1, method: 'vltr_chainId', params: [] }));
    await c.admin('knobs', { methods: { vltr_chainId: { fail: 'nonjson' } } });
    const text = await (await c.post('rpc', { jsonrpc: '2.0', id: 1, method: 'vltr_chainId', params: [] })).text();
    assert.throws(() => JSON.parse(text));
  });

  test('canned results, a count of uses and the "*" wildcard', async () => {
    await c.admin('knobs', { methods: { vltr_chainId: { result: '0x137b1', times: 2 } } });
    assert.equal(await c.rpc('vltr_chainId'), '0x137b1');
    assert.equal(await c.rpc('vltr_chainId'), '0x137b1');
    assert.equal(await c.rpc('vltr_chainId'), '0x137af', 'the knob is used up');
    await c.admin('knobs', { methods: { vltr_estimateGas: { result: '0x30d41' } } }); // 200001: fee_suspicious
    assert.equal(await c.rpc('vltr_estimateGas', [{ from: gina.address, to: hank.address, value: '0x0' }]), '0x30d41');
    await c.admin('knobs', { methods: { '*': { fail: 'refuse' }, vltr_chainId: { delayMs: 0 } } });
    assert.ok((await c.call('vltr_blockNumber')).body.error);
    assert.equal(await c.rpc('vltr_chainId'), '0x137af', 'a method knob wins over "*"');
  });

  test('history variants: unsynced, failed entries, malformed entries, extra entries, non-JSON', async () => {
    await c.admin('knobs', { history: { synced: false, indexedTo: 42 } });
    let h = await c.history(gina.address);
    assert.equal(h.synced, false);
    assert.equal(h.indexedTo, 42);
    await c.admin('knobs', { history: { synced: true, preset: 'failed' } });
    h = await c.history(gina.address);
    assert.equal(h.txs[0].status, 'failed');
    assert.match(h.txs[0].hash, /^0x[0-9a-f]{64}$/);
    await c.admin('knobs', { history: { preset: 'malformed' } });
    h = await c.history(gina.address);
    assert.ok(h.txs.some((t) => !('hash' in t)));
    assert.ok(h.txs.some((t) => t.value === 'lots'));
    const extra = { hash: '0x' + 'ab'.repeat(32), from: hank.address, to: gina.address, value: '1000', block: 7, time: 1700000000, status: 'success' };
    await c.admin('knobs', { history: null });
    await c.admin('knobs', { history: { entries: [extra], indexedTo: null } });
    h = await c.history(gina.address);
    assert.deepEqual(h.txs[0], extra);
    assert.ok(!('indexedTo' in h));
    await c.admin('knobs', { history: { omitTxs: true } });
    assert.ok(!('txs' in (await c.history(gina.address))));
    await c.admin('knobs', { history: { raw: 'oops' } });
    assert.equal(await (await c.get('api/history?address=' + gina.address)).text(), 'oops');
  });

  test('a broadcast whose answer is lost after the node took it: dropped, HTTP error, non-JSON, late', async () => {
    await c.admin('account', { address: gina.address, balance: E18.toString(), nonce: '0' });
    const failures = [{ fail: 'drop' }, { fail: 'http', status: 504 }, { fail: 'nonjson' }, { delayMs: 300 }];
    for (const [i, knob] of failures.entries()) {
      const tx = signTx(gina, { chainId: 79791n, nonce: BigInt(i), tip: 1n, feeCap: 10n ** 10n, gas: 21000n, to: hank.address, value: 1n });
      await c.admin('knobs', { methods: { vltr_sendRawTransaction: { ...knob, after: true, times: 1 } } });
      const t0 = Date.now();
      const res = c.post('rpc', { jsonrpc: '2.0', id: 1, method: 'vltr_sendRawTransaction', params: [tx.raw] });
      if (knob.fail === 'drop') await assert.rejects(res);
      else if (knob.fail === 'http') assert.equal((await res).status, 504);
      else if (knob.fail === 'nonjson') {
        const text = await (await res).text();
        assert.throws(() => JSON.parse(text));
      } else {
        assert.equal((await (await res).json()).result, tx.hash, 'the late answer is the real one');
        assert.ok(Date.now() - t0 >= 280);
      }
      assert.ok((await c.history(gina.address)).txs.some((t) => t.hash === tx.hash), `${JSON.stringify(knob)}: mined all the same`);
    }
    assert.equal(await c.nonce(gina.address), BigInt(failures.length));
  });

  test('without "after" a failure keeps the broadcast from the node', async () => {
    await c.admin('account', { address: gina.address, balance: E18.toString(), nonce: '0' });
    const tx = signTx(gina, { chainId: 79791n, nonce: 0n, tip: 1n, feeCap: 10n ** 10n, gas: 21000n, to: hank.address, value: 1n });
    await c.admin('knobs', { methods: { vltr_sendRawTransaction: { fail: 'drop', times: 1 } } });
    await assert.rejects(c.post('rpc', { jsonrpc: '2.0', id: 1, method: 'vltr_sendRawTransaction', params: [tx.raw] }));
    assert.equal(await c.nonce(gina.address), 0n);
    assert.equal(await c.rpc('vltr_sendRawTransaction', [tx.raw]), tx.hash, 'the same transaction goes through later');
  });

  test('"after" is refused with a refusal, a canned result or nothing to do', async () => {
    for (const knob of [{ fail: 'refuse', after: true }, { result: '0x1', after: true }, { after: true }, { fail: 'drop', after: 1 }]) {
      const res = await c.post('admin/knobs', { methods: { vltr_sendRawTransaction: knob } });
      assert.equal(res.status, 400, JSON.stringify(knob));
      assert.match((await res.json()).error, /after/);
    }
  });

  test('a token whose transfer answers false: the dry run says false and a mined transfer moves nothing', async () => {
    const token = (await c.getJson('api/config')).tokens[0].address;
    await c.admin('account', { address: gina.address, balance: E18.toString(), nonce: '0', tokens: '1000' });
    const data = callData('transfer(address,uint256)', addressWord(hank.address), uintWord(10n));
    const dryRun = () => c.rpc('vltr_call', [{ from: gina.address, to: token, data: '0x' + Buffer.from(data).toString('hex') }, 'latest']);
    const TRUE = '0x' + '0'.repeat(127) + '1';
    const FALSE = '0x' + '0'.repeat(128);
    assert.equal(await dryRun(), TRUE);
    await c.admin('knobs', { token: { transferFalse: true } });
    assert.equal(await dryRun(), FALSE);
    const tx = signTx(gina, { chainId: 79791n, nonce: 0n, tip: 1n, feeCap: 10n ** 10n, gas: 100000n, to: token, value: 0n, data });
    await c.rpc('vltr_sendRawTransaction', [tx.raw]);
    const balanceOf = async (who) => BigInt(await c.rpc('vltr_call', [{ to: token, data: '0x' + Buffer.from(callData('balanceOf(address)', addressWord(who))).toString('hex') }, 'latest']));
    assert.equal(await balanceOf(gina.address), 1000n);
    assert.equal(await balanceOf(hank.address), 0n);
    assert.equal((await c.admin('knobs', { token: null })).token.transferFalse, undefined);
    assert.equal(await dryRun(), TRUE);
    assert.equal((await c.post('admin/knobs', { token: { transferFalse: 'yes' } })).status, 400);
  });

  test('fees: the next blocks carry the new base fee, the tip follows', async () => {
    await c.admin('fees', { baseFee: '0x3b9aca000', tip: 7 });
    await c.admin('mine');
    assert.equal((await c.rpc('vltr_getBlockByNumber', ['latest', false])).baseFeePerGas, '0x3b9aca000');
    assert.equal(await c.rpc('vltr_maxPriorityFeePerGas'), '0x7');
    await c.admin('fees', { baseFee: 1000000000, tip: 1000000000 });
  });

  test('the rate limit answers 429 beyond n requests per second from one client', async () => {
    await c.admin('knobs', { rateLimit: 3 });
    // stay inside one second window: wait for the start of the next second
    await new Promise((r) => setTimeout(r, 1000 - (Date.now() % 1000)));
    const statuses = [];
    for (let i = 0; i < 5; i++) statuses.push((await c.get('api/config')).status);
    assert.deepEqual(statuses, [200, 200, 200, 429, 429]);
    const knobs = await c.admin('knobs', { rateLimit: 0 });
    assert.equal(knobs.rateLimit, 0, 'admin requests are not limited');
    assert.equal((await c.get('api/config')).status, 200);
  });

  test('a bad knob is refused whole, with the reason', async () => {
    const res = await c.post('admin/knobs', { methods: { vltr_chainId: { fail: 'explode' } }, rateLimit: 5 });
    assert.equal(res.status, 400);
    assert.match((await res.json()).error, /fail/);
    assert.equal((await c.admin('knobs', {})).rateLimit, 0, 'nothing of the patch was applied');
    assert.equal((await c.post('admin/knobs', { histroy: {} })).status, 400);
  });
});

test('by default the devnet admits 10 requests per second from one client, as the wallet server does, also after a reset', async () => {
  const c = await devnetForTest();
  // Eleven requests one after another at the start of a second.
  const burst = async () => {
    await new Promise((r) => setTimeout(r, 1000 - (Date.now() % 1000)));
    const statuses = [];
    for (let i = 0; i < 11; i++) statuses.push((await c.get('api/config')).status);
    return statuses;
  };
  try {
    assert.deepEqual(await burst(), [...Array(10).fill(200), 429]);
    await c.admin('knobs', { rateLimit: 0 });
    await c.admin('reset');
    assert.deepEqual(await burst(), [...Array(10).fill(200), 429], 'after a reset');
  } finally {
    await c.close();
  }
});
