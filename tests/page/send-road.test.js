// The main road in Chromium with the real module against the devnet: the faucet's coins appear as the balance
// and as an incoming history entry; a coin send and a token send each go through their confirmation dialog,
// are listed first as waiting for a block, then under their hash from the server, and the balances follow.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageHarness, skip } from './harness/index.js';
import {
  VLTR, dialog, fillSend, historyRows, inPage, openUnlocked, pendingList, refreshNow, reviewOutcome, setFees, waitBalance,
} from './open-wallet.js';

const h = pageHarness();
const OTHER = 'Q' + '5a'.repeat(64);
const shortOf = (a) => `${a.slice(0, 10)}…${a.slice(-8)}`;
// Transactions wait in the pool until the test mines them, so that "Waiting for a block" can be seen.
// Its steps send requests back to back, faster than any page does: the server's limit is off, by name.
const DEVNET = { rateLimit: 0, faucet: 100n * VLTR, faucetTokens: 1000n * VLTR, blockTime: 3600000, explorer: 'https://explorer.example/' };

test('faucet coins, then a coin send from the dialog to the history', { skip }, async (t) => {
  const w = await openUnlocked(h, t, { devnet: DEVNET });
  await w.waitText('bal', '100');
  const faucet = w.devnet.ledger.faucetAddress;
  await w.until('the faucet entry', async () => (await historyRows(w)).length === 1);
  assert.deepEqual((await historyRows(w))[0], {
    title: `Received from ${shortOf(faucet)}`,
    when: (await historyRows(w))[0].when,
    amount: '+100 VLTR',
    amountClass: 'amt in',
    link: true,
  });
  assert.match((await historyRows(w))[0].when, /^Block \d+ · \S/);
  assert.match(await w.text('netHeight'), /^block \d+$/);
  assert.equal(await w.page.getAttribute('#netDot', 'class'), 'dot ok');

  // A fee cap that does not end in round figures: 21000 × 2000000017 planck = 0.000042000000357 VLTR.
  await setFees(w, { baseFee: 1000000007n, tip: 3n });
  await fillSend(w, { to: `  ${OTHER}\n`, amount: '1.5' });
  const { dialog: d } = await reviewOutcome(w);
  assert.equal(d.title, 'Confirm send');
  assert.equal(d.ok, 'Sign and send');
  assert.deepEqual(d.rows, [
    ['Network', 'Testnet (chain 79791)', false],
    ['Asset', 'VLTR (native coin)', false],
    ['To', OTHER, true],
    ['Amount', '1.5 VLTR', false],
    ['Max fee', '0.000042001 VLTR', false],
  ]);
  assert.deepEqual(d.paragraphs, [['muted small', 'Sent transactions cannot be cancelled. Double-check the address.']]);

  await w.page.click('#mOk');
  await w.page.locator('#modal').waitFor({ state: 'hidden' });
  await w.waitText('feeInfo', 'Sent. The transaction should be in a block within 6 to 12 seconds.');
  assert.equal(await w.page.inputValue('#sendTo'), '');
  assert.equal(await w.page.inputValue('#sendAmt'), '');
  const [record] = await pendingList(w);
  assert.deepEqual(Object.keys(record), ['hash', 'from', 'to', 'value', 'time']);
  assert.equal(record.from, w.me.address);
  assert.equal(record.to, OTHER);
  assert.equal(record.value, '0x' + (15n * VLTR / 10n).toString(16));
  assert.equal(w.devnet.ledger.pool[0].hash, record.hash, 'the broadcast transaction is the recorded one');

  await w.until('the pending entry', async () => (await historyRows(w))[0]?.when === 'Waiting for a block');
  assert.deepEqual((await historyRows(w))[0], {
    title: `Sent to ${shortOf(OTHER)}`, when: 'Waiting for a block', amount: '−1.5 VLTR', amountClass: 'amt out', link: true,
  });

  await w.net.admin('mine');
  const fee = 21000n * (1000000007n + 3n); // gas used × (base fee + tip), below the fee cap
  await waitBalance(w, 100n * VLTR - 15n * VLTR / 10n - fee);
  await w.waitText('bal', '98.499978');
  await w.until('the mined entry', async () => (await historyRows(w))[0]?.when.startsWith('Block'));
  const rows = await historyRows(w);
  assert.equal(rows.length, 2, 'listed once, under its hash from the server');
  assert.equal(rows[0].title, `Sent to ${shortOf(OTHER)}`);
  assert.equal(rows[0].amount, '−1.5 VLTR');
  assert.deepEqual(await pendingList(w), [], 'the pending record is gone once the server lists its hash');

  // The explorer opens the transaction in a new window, without a way back to the page.
  await inPage(w, `window.open = (...a) => { window.__opened = a; return null; }`);
  await w.page.click('#hist > li:first-child');
  const [url, target, features] = await inPage(w, 'window.__opened');
  assert.equal(url, `https://explorer.example/tx/${record.hash}`);
  assert.equal(target, '_blank');
  assert.equal(features, 'noopener,noreferrer');
});

test('a token send of VTT: dry run, gas + 20 %, the pending amount and symbol, the balance refreshed', { skip }, async (t) => {
  const w = await openUnlocked(h, t, { devnet: DEVNET, clock: true });
  await w.waitText('bal', '100');
  const token = w.devnet.ledger.token.address;
  await w.until('the VTT balance', async () => (await w.page.textContent('#tokens')).includes('1,000'));
  await w.page.waitForFunction(() => document.querySelectorAll('#sendAsset option').length === 2);
  assert.deepEqual(await w.page.$$eval('#sendAsset option', (os) => os.map((o) => [o.value, o.textContent])), [
    ['', 'VLTR'], [token, `VTT (token) · ${token.slice(0, 10)}…${token.slice(-8)}`],
  ]);

  await fillSend(w, { asset: token, to: OTHER, amount: '2.500000000000000001' });
  const { dialog: d } = await reviewOutcome(w);
  const calls = w.rpcCalls.map((c) => c.method);
  const dryRun = w.rpcCalls.find((c) => c.method === 'vltr_call' && c.params[0].from);
  assert.ok(dryRun, 'a dry run of the transfer with the sender');
  assert.ok(calls.lastIndexOf('vltr_call') < calls.lastIndexOf('vltr_estimateGas'), 'the dry run comes before the estimate');
  const feeCap = 2n * w.devnet.ledger.baseFee + w.devnet.ledger.tip;
  assert.deepEqual(d.rows.map((r) => r[0]), ['Network', 'Token', 'Contract', 'To', 'Amount', 'Max fee']);
  assert.deepEqual(d.rows.slice(0, 5), [
    ['Network', 'Testnet (chain 79791)', false],
    ['Token', 'VTT', false],
    ['Contract', token, true],
    ['To', OTHER, true],
    ['Amount', '2.500000000000000001 VTT', false],
  ]);
  assert.deepEqual(d.paragraphs.map((p) => p[1]), [
    'Token name and symbol are set by whoever created the contract. Check the contract address above.',
    'Sent transactions cannot be cancelled. Double-check the address.',
  ]);

  await w.page.click('#mOk');
  await w.page.locator('#modal').waitFor({ state: 'hidden' });
  // From the send on, the page's timers run only when the test moves its clock.
  await w.pauseClock();
  const [record] = await pendingList(w);
  assert.deepEqual(record.token, { symbol: 'VTT', amount: '2.500000000000000001' });
  assert.equal(record.value, '0x0');
  assert.equal(record.to, OTHER);
  const pooled = w.devnet.ledger.pool[0];
  assert.equal(pooled.hash, record.hash);
  const gasUsedEstimate = BigInt(await w.net.rpc('vltr_estimateGas', [{ from: w.me.address, to: token, data: dryRun.params[0].data }]));
  assert.equal(pooled.gas, gasUsedEstimate * 12n / 10n, 'the estimate and a fifth');
  assert.equal(d.rows[5][1], `${fmtUp9(pooled.gas * feeCap)} VLTR`);

  await w.until('the pending token entry', async () => (await historyRows(w))[0]?.when === 'Waiting for a block');
  assert.deepEqual((await historyRows(w))[0], {
    title: `Sent to ${shortOf(OTHER)}`, when: 'Waiting for a block', amount: '−2.500000000000000001 VTT', amountClass: 'amt out', link: true,
  });

  await w.net.admin('mine');
  await refreshNow(w);
  await w.until('the contract call entry', async () => (await historyRows(w))[0]?.title === 'Contract call (VTT)');
  assert.equal((await historyRows(w))[0].amount, '', 'a contract call shows no amount');
  // The forced balance pass 8 s after the send reads the new token balance.
  await w.page.clock.fastForward(8000);
  await w.until('the token balance after the send', async () => (await w.page.textContent('#tokens')).includes('997.499999'));
});

/** The maximum fee as the dialog shows it: rounded up to 9 decimals, trailing zeros cut. */
function fmtUp9(planck) {
  const unit = 10n ** 9n;
  const up = (planck + unit - 1n) / unit;
  const whole = up / unit;
  const frac = (up % unit).toString().padStart(9, '0').replace(/0+$/, '');
  return frac ? `${whole.toLocaleString('en-US')}.${frac}` : whole.toLocaleString('en-US');
}
