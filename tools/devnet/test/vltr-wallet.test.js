// The devnet as the oracle of the signing module: a transfer signed through `vltrWallet` must be
// accepted and listed in history under the hash the module reports.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { devnetForTest } from '../test-support/client.js';
import { loadVltrWallet, makeWallet, moduleMissing } from '../test-support/wallet.js';

test('a transfer signed through vltrWallet is accepted and listed in history under its hash', { skip: moduleMissing }, async () => {
  const W = await loadVltrWallet();
  const c = await devnetForTest({ faucet: 100n * 10n ** 18n, rateLimit: 0 });
  try {
    // The hex seed spells the extended seed: descriptor 01 00 00, then the 48-byte seed. The
    // oracle derives the same key (SHA-256 of the seed as ML-DSA-87's ξ) and address.
    const oracle = makeWallet(0x33);
    const imported = W.importHexSeed('010000' + '33'.repeat(48));
    assert.equal(imported.ok, true, imported.error);
    const from = imported.value.address;
    assert.equal(from.toLowerCase(), oracle.address.toLowerCase());

    const to = makeWallet(0x34).address;
    const balance = BigInt(await c.rpc('vltr_getBalance', [from, 'latest']));
    const tip = await c.rpc('vltr_maxPriorityFeePerGas');
    const { baseFeePerGas } = await c.rpc('vltr_getBlockByNumber', ['latest', false]);
    const nonce = await c.rpc('vltr_getTransactionCount', [from, 'pending']);
    const gas = await c.rpc('vltr_estimateGas', [{ from, to, value: '0xde0b6b3a7640000' }]);
    const feeCap = 2n * BigInt(baseFeePerGas) + BigInt(tip);
    const signed = W.signTransfer({
      to, chainId: await c.rpc('vltr_chainId'), nonce, tip, feeCap: '0x' + feeCap.toString(16), gas, value: '0xde0b6b3a7640000',
    });
    assert.equal(signed.ok, true, signed.error);

    assert.equal(await c.rpc('vltr_sendRawTransaction', [signed.value.raw]), signed.value.hash);
    const entry = (await c.history(from)).txs.find((t) => t.hash === signed.value.hash);
    assert.ok(entry, 'listed under the module\'s hash');
    assert.equal(entry.status, 'success');
    assert.equal(BigInt(await c.rpc('vltr_getBalance', [to, 'latest'])), 10n ** 18n + 100n * 10n ** 18n);
    assert.ok(BigInt(await c.rpc('vltr_getBalance', [from, 'latest'])) < balance - 10n ** 18n);
  } finally {
    await c.close();
  }
});
