// The state file: balances, nonces, token balances (of added tokens too), blocks, history, the pool and
// every chain's ledger survive a restart.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { canonicalAddress, labelAddress } from '../address.js';
import { devnetForTest } from '../test-support/client.js';
import { makeWallet, signTx } from '../test-support/wallet.js';

const E18 = 10n ** 18n;
const ivy = makeWallet(61);
const EXTRA = labelAddress('persistence test extra token');
const jon = makeWallet(62);

test('a restart from the state file continues where it stopped', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devnet-persist-'));
  const state = path.join(dir, 'nested', 'state.json');
  try {
    let c = await devnetForTest({ state, blockTime: 3_600_000, rateLimit: 0 });
    await c.admin('account', { address: ivy.address, balance: (5n * E18).toString(), tokens: '77' });
    c.devnet.ledger.addToken({ address: EXTRA, symbol: 'EXT', name: 'Extra', decimals: 6 }).setBalance(canonicalAddress(ivy.address), 88n);
    const mined = signTx(ivy, { chainId: 79791n, nonce: 0n, tip: 1n, feeCap: 3n * 10n ** 9n, gas: 21000n, to: jon.address, value: E18 });
    await c.rpc('vltr_sendRawTransaction', [mined.raw]);
    await c.admin('mine');
    const pooled = signTx(ivy, { chainId: 79791n, nonce: 1n, tip: 1n, feeCap: 3n * 10n ** 9n, gas: 21000n, to: jon.address, value: 2n });
    await c.rpc('vltr_sendRawTransaction', [pooled.raw]);
    await c.admin('chain', { chainId: 79793 });
    await c.admin('account', { address: ivy.address, balance: '9' });
    await c.admin('chain', { chainId: 79791 });
    const before = { height: await c.rpc('vltr_blockNumber'), ivy: await c.balance(ivy.address), history: await c.history(ivy.address) };
    await c.close();

    c = await devnetForTest({ state, blockTime: 3_600_000, rateLimit: 0 });
    try {
      assert.equal(await c.rpc('vltr_blockNumber'), before.height);
      assert.equal(await c.balance(ivy.address), before.ivy);
      assert.deepEqual(await c.history(ivy.address), before.history);
      assert.equal(await c.nonce(ivy.address, 'pending'), 2n, 'the pooled transaction is still waiting');
      const { body } = await c.call('vltr_sendRawTransaction', [pooled.raw]);
      assert.match(body.error.message, /already known/);
      const data = '0x70a08231' + ivy.address.slice(1);
      const token = (await c.getJson('api/config')).tokens[0].address;
      assert.equal(BigInt(await c.rpc('vltr_call', [{ to: token, data }, 'latest'])), 77n);
      assert.equal(BigInt(await c.rpc('vltr_call', [{ to: EXTRA, data }, 'latest'])), 88n, 'an added token too');
      await c.admin('mine');
      assert.equal(await c.balance(jon.address), E18 + 2n);
      await c.admin('chain', { chainId: 79793 });
      assert.equal(await c.balance(ivy.address), 9n, 'the other chain was kept too');
    } finally {
      await c.close();
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a file that is not a devnet state file stops the start', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devnet-persist-'));
  const state = path.join(dir, 'state.json');
  fs.writeFileSync(state, '{"hello": 1}');
  try {
    await assert.rejects(devnetForTest({ state }), /not a devnet state file/);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
