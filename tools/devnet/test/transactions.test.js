// Coin transfers signed with @noble/post-quantum directly: accepted ones change balances, nonces
// and history; refused ones are JSON-RPC errors and change nothing.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { keccak_256 } from '@noble/hashes/sha3.js';
import { devnetForTest } from '../test-support/client.js';
import { makeWallet, signTx } from '../test-support/wallet.js';

const VLTR = 10n ** 18n;
const CHAIN = 79791n;
const BASE_FEE = 1_000_000_000n;
const TIP = 1_000_000_000n;
const alice = makeWallet(1);
const bob = makeWallet(2);
const carol = makeWallet(3);

function transfer(from, over = {}, opts = {}) {
  return signTx(from, { chainId: CHAIN, nonce: 0n, tip: TIP, feeCap: 2n * BASE_FEE + TIP, gas: 21000n, to: bob.address, value: VLTR, ...over }, opts);
}

describe('coin transfers', () => {
  let c;
  before(async () => {
    c = await devnetForTest({ rateLimit: 0 });
    await c.admin('account', { address: alice.address, balance: (10n * VLTR).toString() });
  });
  after(() => c.close());

  /** Everything a refusal must leave alone. */
  async function snapshot() {
    return {
      alice: await c.balance(alice.address),
      bob: await c.balance(bob.address),
      nonce: await c.nonce(alice.address),
      latestNonce: await c.nonce(alice.address, 'latest'),
      height: await c.rpc('vltr_blockNumber'),
      aliceHistory: (await c.history(alice.address)).txs.length,
    };
  }

  test('an accepted transfer changes balances, nonce, blocks and history', async () => {
    const before = await snapshot();
    const block = await c.rpc('vltr_getBlockByNumber', ['latest', false]);
    assert.equal(block.baseFeePerGas, '0x' + BASE_FEE.toString(16));
    const tx = transfer(alice);
    const hash = await c.rpc('vltr_sendRawTransaction', [tx.raw]);
    // the hash is Keccak-256 of the raw bytes, type byte included
    assert.equal(hash, '0x' + Buffer.from(keccak_256(Buffer.from(tx.raw.slice(2), 'hex'))).toString('hex'));
    assert.equal(hash, tx.hash);

    const fee = 21000n * (BASE_FEE + TIP);
    assert.equal(await c.balance(alice.address), before.alice - VLTR - fee);
    assert.equal(await c.balance(bob.address), before.bob + VLTR);
    assert.equal(await c.nonce(alice.address), 1n);
    assert.equal(await c.nonce(alice.address, 'latest'), 1n);
    const height = BigInt(await c.rpc('vltr_blockNumber'));
    assert.equal(height, BigInt(before.height) + 1n);

    for (const who of [alice, bob]) {
      const h = await c.history(who.address);
      assert.equal(h.synced, true);
      assert.equal(h.indexedTo, Number(height));
      const entry = h.txs.find((e) => e.hash === hash);
      assert.ok(entry, `listed for ${who === alice ? 'the sender' : 'the recipient'}`);
      assert.deepEqual(Object.keys(entry).sort(), ['block', 'from', 'hash', 'status', 'time', 'to', 'value']);
      assert.equal(entry.from.toLowerCase(), alice.address.toLowerCase());
      assert.equal(entry.to.toLowerCase(), bob.address.toLowerCase());
      assert.equal(entry.value, '0x' + VLTR.toString(16));
      assert.equal(entry.block, Number(height));
      assert.equal(entry.status, 'success');
      assert.ok(Math.abs(entry.time - Date.now() / 1000) < 60);
    }
    const mined = await c.rpc('vltr_getBlockByNumber', ['latest', false]);
    assert.deepEqual(mined.transactions, [hash]);
  });

  test('the recipient may be written in upper case and the sender is derived from the key', async () => {
    const tx = transfer(alice, { nonce: 1n, to: 'Q' + carol.address.slice(1).toUpperCase(), value: 5n });
    await c.rpc('vltr_sendRawTransaction', [tx.raw]);
    assert.equal(await c.balance(carol.address), 5n);
    assert.equal(await c.nonce(alice.address), 2n);
  });

  const refusals = [
    ['a bad signature', () => transfer(alice, { nonce: 2n }, { tamper: (it) => { const s = Uint8Array.from(it[11]); s[100] ^= 1; it[11] = s; return it; } }), /invalid sender/],
    ['a signature without the signing context', () => transfer(alice, { nonce: 2n }, { context: new Uint8Array(0) }), /invalid sender/],
    ['a signature by another key', () => transfer(alice, { nonce: 2n }, { tamper: (it) => { it[12] = bob.publicKey; return it; } }), /invalid sender/],
    ['a changed value after signing', () => transfer(alice, { nonce: 2n }, { tamper: (it) => { it[6] = Uint8Array.of(9); return it; } }), /invalid sender/],
    ['a wrong chain', () => transfer(alice, { nonce: 2n, chainId: 79793n }), /invalid chain id/],
    ['a nonce gap', () => transfer(alice, { nonce: 3n }), /nonce too high/],
    ['a used nonce', () => transfer(alice, { nonce: 1n }), /nonce too low/],
    ['insufficient funds', () => transfer(alice, { nonce: 2n, value: 10n * VLTR }), /insufficient funds/],
    ['funds for the value but not for gas times fee cap', () => transfer(alice, { nonce: 2n, value: 8n * VLTR, feeCap: 10n ** 14n, tip: TIP }), /insufficient funds/],
    ['a fee cap below the base fee', () => transfer(alice, { nonce: 2n, feeCap: BASE_FEE - 1n, tip: 1n }), /base fee/],
    ['a tip above the fee cap', () => transfer(alice, { nonce: 2n, feeCap: 3n * BASE_FEE, tip: 4n * BASE_FEE }), /priority fee/],
    ['gas below 21000', () => transfer(alice, { nonce: 2n, gas: 20999n }), /intrinsic gas too low/],
    ['another descriptor', () => transfer(alice, { nonce: 2n }, { descriptor: Uint8Array.of(2, 0, 0) }), /descriptor/],
    ['non-empty extra params', () => transfer(alice, { nonce: 2n }, { extraParams: Uint8Array.of(1) }), /extra params/],
    ['12 fields', () => transfer(alice, { nonce: 2n }, { tamper: (it) => it.slice(0, 12) }), /13 fields/],
    ['a nonce with a leading zero byte', () => transfer(alice, { nonce: 2n }, { tamper: (it) => { it[1] = Uint8Array.of(0, 2); return it; } }), /leading zero/],
    ['a 20-byte recipient', () => transfer(alice, { nonce: 2n }, { tamper: (it) => { it[5] = new Uint8Array(20).fill(1); return it; } }), /64-byte address/],
    ['a short signature', () => transfer(alice, { nonce: 2n }, { tamper: (it) => { it[11] = it[11].slice(1); return it; } }), /signature/],
    ['another type byte', () => ({ raw: '0x01' + transfer(alice, { nonce: 2n }).raw.slice(4) }), /type not supported/],
    ['trailing bytes', () => ({ raw: transfer(alice, { nonce: 2n }).raw + '00' }), /rlp/],
    ['text that is not hex', () => ({ raw: '0x02zz' }), /not hex/],
  ];

  for (const [name, make, message] of refusals) {
    test(`refused, changing nothing: ${name}`, async () => {
      const before = await snapshot();
      const { status, body } = await c.call('vltr_sendRawTransaction', [make().raw]);
      assert.equal(status, 200);
      assert.equal(body.jsonrpc, '2.0');
      assert.equal(body.result, undefined);
      assert.equal(typeof body.error.code, 'number');
      assert.match(body.error.message, message);
      assert.deepEqual(await snapshot(), before);
    });
  }

  test('the same transaction twice is refused the second time', async () => {
    const tx = transfer(alice, { nonce: 2n, value: 1n });
    await c.rpc('vltr_sendRawTransaction', [tx.raw]);
    const { body } = await c.call('vltr_sendRawTransaction', [tx.raw]);
    assert.match(body.error.message, /already known/);
  });

  test('a raw transaction that is not a text is invalid params', async () => {
    const { body } = await c.call('vltr_sendRawTransaction', [5]);
    assert.equal(body.error.code, -32602);
  });

  test('estimateGas answers 21000 for a coin transfer', async () => {
    const gas = await c.rpc('vltr_estimateGas', [{ from: alice.address, to: bob.address, value: '0x1' }]);
    assert.equal(gas, '0x5208');
  });
});

test('a transfer whose request id could not be echoed back is refused before the node sees it', async () => {
  const c = await devnetForTest({ rateLimit: 0 });
  await c.admin('account', { address: alice.address, balance: (10n * VLTR).toString() });
  const deepId = '['.repeat(100_000) + ']'.repeat(100_000);
  const res = await c.post('rpc', `{"jsonrpc":"2.0","id":${deepId},"method":"vltr_sendRawTransaction","params":["${transfer(alice).raw}"]}`);
  assert.equal(res.status, 200);
  assert.deepEqual(await res.json(), { jsonrpc: '2.0', id: null, error: { code: -32600, message: 'invalid request' } });
  assert.equal(await c.nonce(alice.address, 'latest'), 0n);
  assert.equal(await c.balance(bob.address), 0n);
  await c.close();
});

describe('with a block time, transactions wait in the pool', () => {
  let c;
  before(async () => {
    c = await devnetForTest({ blockTime: 3_600_000, rateLimit: 0 });
    await c.admin('account', { address: alice.address, balance: (10n * VLTR).toString() });
  });
  after(() => c.close());

  test('pending nonces count the pool; mining applies the pool in order', async () => {
    const h0 = BigInt(await c.rpc('vltr_blockNumber'));
    await c.rpc('vltr_sendRawTransaction', [transfer(alice, { nonce: 0n }).raw]);
    await c.rpc('vltr_sendRawTransaction', [transfer(alice, { nonce: 1n }).raw]);
    assert.equal(await c.nonce(alice.address, 'pending'), 2n);
    assert.equal(await c.nonce(alice.address, 'latest'), 0n);
    assert.equal(await c.balance(bob.address), 0n);
    assert.equal((await c.history(alice.address)).txs.length, 0);
    // the pool's reservation counts against the funds: 10 VLTR cannot cover a third transfer of 8
    const { body } = await c.call('vltr_sendRawTransaction', [transfer(alice, { nonce: 2n, value: 8n * VLTR }).raw]);
    assert.match(body.error.message, /insufficient funds/);

    const { block } = await c.admin('mine');
    assert.equal(BigInt(block), h0 + 1n);
    assert.equal(await c.balance(bob.address), 2n * VLTR);
    assert.equal(await c.nonce(alice.address, 'latest'), 2n);
    const txs = (await c.history(alice.address)).txs;
    assert.equal(txs.length, 2);
    assert.ok(txs.every((t) => t.block === Number(block)));
  });

  // Here the sender's balance drops after its transfers were pooled: the first can still pay, the
  // second cannot. The block holds the first and carol's transfer once each; the second leaves the pool.
  test('a block is all or nothing, and a transaction that can no longer apply leaves the pool', async () => {
    await c.admin('account', { address: carol.address, balance: (10n * VLTR).toString() });
    const bobBefore = await c.balance(bob.address);
    const aliceNonce = await c.nonce(alice.address, 'latest');
    await c.rpc('vltr_sendRawTransaction', [transfer(alice, { nonce: aliceNonce }).raw]);
    const second = transfer(alice, { nonce: aliceNonce + 1n });
    await c.rpc('vltr_sendRawTransaction', [second.raw]);
    await c.rpc('vltr_sendRawTransaction', [transfer(carol).raw]);
    const mostOneCosts = VLTR + 21000n * (BASE_FEE + TIP);
    await c.admin('account', { address: alice.address, balance: mostOneCosts.toString() });

    const { block } = await c.admin('mine');
    const mined = await c.rpc('vltr_getBlockByNumber', ['0x' + block.toString(16), false]);
    assert.equal(mined.transactions.length, 2);
    assert.equal(await c.balance(bob.address), bobBefore + 2n * VLTR);
    assert.equal(await c.balance(alice.address), 0n);
    assert.equal(await c.nonce(alice.address, 'latest'), aliceNonce + 1n);
    assert.equal(await c.nonce(alice.address, 'pending'), aliceNonce + 1n, 'the second left the pool');

    await c.admin('mine');
    assert.equal(await c.balance(bob.address), bobBefore + 2n * VLTR, 'nothing is applied twice');
    assert.equal(await c.nonce(alice.address, 'latest'), aliceNonce + 1n, 'no nonce skipped');
    await c.admin('account', { address: alice.address, balance: (10n * VLTR).toString() });
    assert.equal(await c.rpc('vltr_sendRawTransaction', [second.raw]), second.hash, 'it may be sent again');
  });
});

test('with --block-time a transaction that can no longer apply does not end the devnet', async () => {
  const c = await devnetForTest({ blockTime: 100, rateLimit: 0 });
  await c.admin('account', { address: alice.address, balance: (10n * VLTR).toString() });
  await c.rpc('vltr_sendRawTransaction', [transfer(alice).raw]);
  await c.admin('account', { address: alice.address, balance: '1' });
  await new Promise((resolve) => setTimeout(resolve, 350));
  assert.equal(await c.nonce(alice.address, 'pending'), 0n);
  assert.equal(await c.balance(alice.address), 1n);
  await c.close();
});
