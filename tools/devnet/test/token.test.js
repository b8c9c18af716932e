// The sample token: its answers decode by the 64-byte-word rules, read here by a
// decoder of the test's own, and a signed transfer call moves token balances when it is mined.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { devnetForTest } from '../test-support/client.js';
import { addressWord, callData, makeWallet, signTx, uintWord } from '../test-support/wallet.js';

const WORD = 64;
const E18 = 10n ** 18n;
const alice = makeWallet(11);
const bob = makeWallet(12);
const CHAIN = 79791n;

const bytes = (hex) => Buffer.from(hex.slice(2), 'hex');
const word = (b, i) => b.subarray(i * WORD, (i + 1) * WORD);
const num = (w) => BigInt('0x' + (w.toString('hex') || '0'));

/** One uint output; `bits` 8 is range-tested like the module's decoder. */
function decodeUint(hex, bits = 256) {
  const b = bytes(hex);
  assert.equal(b.length % WORD, 0, 'a whole number of 64-byte words');
  assert.ok(b.length >= WORD);
  const v = num(word(b, 0));
  if (bits === 8) assert.ok(v <= 255n, 'uint8 in range');
  return v;
}

function decodeBool(hex) {
  const b = bytes(hex);
  assert.equal(b.length, WORD);
  assert.ok(b.subarray(0, 63).every((x) => x === 0) && b[63] <= 1, 'a well-formed boolean word');
  return b[63] === 1;
}

/** One string output: the offset word, then at that offset the length word and the padded bytes. */
function decodeString(hex) {
  const b = bytes(hex);
  assert.equal(b.length % WORD, 0);
  const offset = Number(num(word(b, 0)));
  assert.equal(offset, WORD, 'the offset counts from the start of the block, in 64-byte words');
  const length = Number(num(b.subarray(offset, offset + WORD)));
  const start = offset + WORD;
  assert.ok(start + length <= b.length);
  assert.equal(b.length, start + Math.ceil(length / WORD) * WORD, 'padded to a multiple of 64');
  assert.ok(b.subarray(start + length).every((x) => x === 0), 'zero padding');
  return b.subarray(start, start + length).toString('utf8');
}

const hexOf = (u8) => '0x' + Buffer.from(u8).toString('hex');

describe('token contract', () => {
  let c;
  let token;
  const call = (data, from) => c.rpc('vltr_call', [{ ...(from ? { from } : {}), to: token, data: hexOf(data) }, 'latest']);

  before(async () => {
    c = await devnetForTest({ faucetTokens: 500n * E18, rateLimit: 0 });
    token = (await c.getJson('api/config')).tokens[0].address;
    await c.admin('account', { address: alice.address, balance: (10n * E18).toString() });
    await c.admin('account', { address: alice.address, tokens: (100n * E18).toString() });
  });
  after(() => c.close());

  test('selectors are those the wallet sends', () => {
    assert.equal(hexOf(callData('decimals()')), '0x313ce567');
    assert.equal(hexOf(callData('name()')), '0x06fdde03');
    assert.equal(hexOf(callData('symbol()')), '0x95d89b41');
    assert.equal(hexOf(callData('balanceOf(address)')), '0x70a08231');
    assert.equal(hexOf(callData('transfer(address,uint256)')), '0xa9059cbb');
  });

  test('decimals, symbol, name and balanceOf answer in 64-byte words', async () => {
    assert.equal(decodeUint(await call(callData('decimals()')), 8), 18n);
    assert.equal(decodeString(await call(callData('symbol()'))), 'VTT');
    assert.equal(decodeString(await call(callData('name()'))), 'VltrTestToken');
    const balance = await call(callData('balanceOf(address)', addressWord(alice.address)));
    assert.equal(bytes(balance).length, WORD);
    assert.equal(decodeUint(balance), 100n * E18);
  });

  test('the token address in config is an address text and its letter case does not matter', async () => {
    assert.match(token, /^Q[0-9a-f]{128}$/);
    const upper = 'Q' + token.slice(1).toUpperCase();
    const answer = await c.rpc('vltr_call', [{ to: upper, data: hexOf(callData('decimals()')) }, 'latest']);
    assert.equal(decodeUint(answer, 8), 18n);
  });

  test('a transfer dry run answers true; one beyond the balance reverts', async () => {
    const ok = callData('transfer(address,uint256)', addressWord(bob.address), uintWord(E18));
    assert.equal(decodeBool(await call(ok, alice.address)), true);
    const tooMuch = callData('transfer(address,uint256)', addressWord(bob.address), uintWord(101n * E18));
    const { body } = await c.call('vltr_call', [{ from: alice.address, to: token, data: hexOf(tooMuch) }, 'latest']);
    assert.equal(body.error.code, 3);
    const { body: est } = await c.call('vltr_estimateGas', [{ from: alice.address, to: token, data: hexOf(tooMuch) }]);
    assert.ok(est.error, 'the estimate of a reverting call fails');
  });

  test('unknown methods, short data and coins sent along revert', async () => {
    for (const params of [
      { to: token, data: '0x12345678' },
      { to: token, data: '0x70a0' },
      { to: token, data: hexOf(callData('balanceOf(address)')) },
      { from: alice.address, to: token, data: hexOf(callData('decimals()')), value: '0x1' },
    ]) {
      const { body } = await c.call('vltr_call', [params, 'latest']);
      assert.equal(body.error?.code, 3, JSON.stringify(params).slice(0, 60));
    }
  });

  test('an address without a contract answers no bytes', async () => {
    assert.equal(await c.rpc('vltr_call', [{ to: bob.address, data: hexOf(callData('decimals()')) }, 'latest']), '0x');
  });

  test('a signed transfer call moves token balances when mined', async () => {
    const data = callData('transfer(address,uint256)', addressWord(bob.address), uintWord(25n * E18));
    const gas = BigInt(await c.rpc('vltr_estimateGas', [{ from: alice.address, to: token, data: hexOf(data) }]));
    assert.ok(gas > 21000n && (gas * 12n) / 10n <= 300000n, `a token transfer fits the page's gas cap: ${gas}`);
    const coinsBefore = await c.balance(alice.address);
    const bobTokensBefore = decodeUint(await call(callData('balanceOf(address)', addressWord(bob.address))));
    const block = await c.rpc('vltr_getBlockByNumber', ['latest', false]);
    const base = BigInt(block.baseFeePerGas);
    const tip = BigInt(await c.rpc('vltr_maxPriorityFeePerGas'));
    const nonce = await c.nonce(alice.address);
    const tx = signTx(alice, { chainId: CHAIN, nonce, tip, feeCap: 2n * base + tip, gas: (gas * 12n) / 10n, to: token, value: 0n, data });
    assert.equal(await c.rpc('vltr_sendRawTransaction', [tx.raw]), tx.hash);

    assert.equal(decodeUint(await call(callData('balanceOf(address)', addressWord(alice.address)))), 75n * E18);
    assert.equal(decodeUint(await call(callData('balanceOf(address)', addressWord(bob.address)))), bobTokensBefore + 25n * E18);
    assert.equal(await c.balance(alice.address), coinsBefore - gas * (base + tip), 'only the fee in coins, for the gas used');
    const entry = (await c.history(alice.address)).txs.find((t) => t.hash === tx.hash);
    assert.equal(entry.status, 'success');
    assert.equal(entry.value, '0x0');
    assert.equal(entry.to, token);
  });

  test('a transfer beyond the token balance is mined as failed: gas paid, tokens unchanged', async () => {
    const data = callData('transfer(address,uint256)', addressWord(bob.address), uintWord(1000n * E18));
    const nonce = await c.nonce(alice.address);
    const coinsBefore = await c.balance(alice.address);
    const tx = signTx(alice, { chainId: CHAIN, nonce, tip: 1n, feeCap: 10n ** 10n, gas: 100000n, to: token, value: 0n, data });
    await c.rpc('vltr_sendRawTransaction', [tx.raw]);
    assert.equal(await c.nonce(alice.address), nonce + 1n);
    assert.ok((await c.balance(alice.address)) < coinsBefore);
    assert.equal(decodeUint(await call(callData('balanceOf(address)', addressWord(alice.address)))), 75n * E18);
    const entry = (await c.history(alice.address)).txs.find((t) => t.hash === tx.hash);
    assert.equal(entry.status, 'failed');
  });

  test('a transfer with too little gas for the contract fails and spends its gas', async () => {
    const data = callData('transfer(address,uint256)', addressWord(bob.address), uintWord(1n));
    const nonce = await c.nonce(alice.address);
    const coinsBefore = await c.balance(alice.address);
    const tx = signTx(alice, { chainId: CHAIN, nonce, tip: 0n, feeCap: 10n ** 9n, gas: 30000n, to: token, value: 0n, data });
    await c.rpc('vltr_sendRawTransaction', [tx.raw]);
    assert.equal(await c.balance(alice.address), coinsBefore - 30000n * 10n ** 9n);
    assert.equal((await c.history(alice.address)).txs.find((t) => t.hash === tx.hash).status, 'failed');
  });

  test('the faucet gives a new address its sample tokens', async () => {
    const dave = makeWallet(13);
    await c.balance(dave.address); // first sight
    assert.equal(decodeUint(await call(callData('balanceOf(address)', addressWord(dave.address)))), 500n * E18);
  });
});
