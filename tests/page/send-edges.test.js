// The edges of a coin send as one table, in Chromium with the real module on the devnet: amount texts, the
// caps on gas and on the maximum fee, the balance just covering amount and fee, the high-fee warning rule,
// a send to oneself, and Max.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageHarness, skip } from './harness/index.js';
import { BURST, VLTR, cancelDialog, fillSend, inPage, openUnlocked, refreshNow, reviewOutcome, setFees, waitBalance } from './open-wallet.js';

const h = pageHarness();
const OTHER = 'Q' + '7c'.repeat(64);
const BASE = 1000000000n;
const TIP = 1000000000n;
const STANDARD_FEE = 21000n * (2n * BASE + TIP); // 0.000063 VLTR
const WARNING = 'Warning: the fee is unusually high compared with the amount. Check before confirming.';

/** Each row: what the node answers and what the form holds, then the dialog's amount, fee and warning, or the error. */
const ROWS = [
  { name: 'a comma is the decimal mark', amount: '1,000', dialog: ['1 VLTR', '0.000063 VLTR', false] },
  { name: 'white space anywhere is ignored', amount: '2 . 5', dialog: ['2.5 VLTR', '0.000063 VLTR', false] },
  { name: 'every decimal is shown', amount: '0.123456789012345678', dialog: ['0.123456789012345678 VLTR', '0.000063 VLTR', false] },
  { name: 'zero', amount: '0', error: 'Invalid amount.' },
  { name: 'a thousands separator', amount: '1,000,000', error: 'Amount must be digits with one decimal point, e.g. 12.5' },
  { name: 'gas 200000 passes', gas: 200000n, amount: '1', dialog: ['1 VLTR', '0.0006 VLTR', true] },
  { name: 'gas 200001 is refused', gas: 200001n, amount: '1', error: 'The network asked for an unusually large fee. Not sending for safety.' },
  // 200000 × 5·10^12 = 10^18 exactly; 9901 × 100999899000101 = 10^18 + 1.
  { name: 'a maximum fee of 10^18 passes', gas: 200000n, fees: [2n * 10n ** 12n, 10n ** 12n], amount: '1', dialog: ['1 VLTR', '1 VLTR', true] },
  { name: 'a maximum fee of 10^18 + 1 is refused', gas: 9901n, fees: [BASE, 100999899000101n - 2n * BASE], amount: '1', error: 'The network asked for an unusually large fee. Not sending for safety.' },
  { name: 'amount + fee equal to the balance', amount: '9.999937', dialog: ['9.999937 VLTR', '0.000063 VLTR', false] },
  // The text rounds the need up: 10 VLTR and one planck is "10.000001", never "10".
  { name: 'one planck more', amount: '9.999937000000000001', error: 'Insufficient balance (need 10.000001 VLTR including the maximum fee).' },
  { name: 'a need just above six decimals', balance: VLTR / 2n, gas: 40000n, fees: [4000000n, 2000000n], amount: '1', error: 'Insufficient balance (need 1.000001 VLTR including the maximum fee).' },
  { name: 'fee exactly a tenth of the amount: no warning', amount: '0.00063', dialog: ['0.00063 VLTR', '0.000063 VLTR', false] },
  { name: 'fee above a tenth of the amount: warning', amount: '0.000629999999999999', dialog: ['0.000629999999999999 VLTR', '0.000063 VLTR', true] },
  { name: 'any gas but 21000: warning, whatever the fee', gas: 21001n, amount: '5', dialog: ['5 VLTR', '0.000063003 VLTR', true] },
  { name: 'not an address', to: 'q' + '7c'.repeat(64), amount: '1', error: 'Invalid recipient address. VLTR addresses start with Q followed by 128 hex characters.' },
  { name: 'oneself in another letter case', to: 'self-swapped', amount: '1', error: 'That is your own address.' },
];

const swapCase = (s) => s.replace(/[a-zA-Z]/g, (c) => (c === c.toLowerCase() ? c.toUpperCase() : c.toLowerCase()));

test('coin review edges', { skip }, async (t) => {
  const w = await openUnlocked(h, t, { devnet: BURST });
  let balance = null;
  const failures = [];
  for (const row of ROWS) {
    await w.net.admin('reset');
    const [base, tip] = row.fees ?? [BASE, TIP];
    await setFees(w, { baseFee: base, tip });
    if (row.gas) await w.net.admin('knobs', { methods: { vltr_estimateGas: { result: '0x' + row.gas.toString(16) } } });
    const wanted = row.balance ?? 10n * VLTR;
    if (wanted !== balance) {
      await w.net.admin('account', { address: w.me.address, balance: wanted.toString() });
      await waitBalance(w, wanted);
      balance = wanted;
    }
    const to = row.to === 'self-swapped' ? 'Q' + swapCase(w.me.address.slice(1)) : row.to ?? OTHER;
    await fillSend(w, { to, amount: row.amount });
    const outcome = await reviewOutcome(w);
    let got;
    if (outcome.dialog) {
      const rows = Object.fromEntries(outcome.dialog.rows.map(([k, v]) => [k, v]));
      got = { dialog: [rows.Amount, rows['Max fee'], outcome.dialog.paragraphs.some((p) => p[1] === WARNING)] };
      await cancelDialog(w);
    } else {
      got = { error: outcome.error };
    }
    const expected = row.dialog ? { dialog: row.dialog } : { error: row.error };
    try {
      assert.deepEqual(got, expected);
    } catch {
      failures.push(`${row.name}: got ${JSON.stringify(got)}, expected ${JSON.stringify(expected)}`);
    }
  }
  assert.deepEqual(failures, []);
  assert.equal(await w.text('feeInfo'), '', 'a cancelled dialog leaves no note');
});

test('Max: balance minus the fee of a 1-planck transfer, to the typed recipient or to oneself', { skip }, async (t) => {
  const w = await openUnlocked(h, t, { devnet: BURST });
  await w.net.admin('account', { address: w.me.address, balance: (10n * VLTR).toString() });
  await waitBalance(w, 10n * VLTR);
  const estimates = () => w.rpcCalls.filter((c) => c.method === 'vltr_estimateGas').map((c) => c.params[0]);
  for (const [typed, expectedTo] of [['', w.me.address], [` ${OTHER} `, OTHER], ['Qnot-an-address', w.me.address]]) {
    await fillSend(w, { to: typed, amount: '' });
    const before = estimates().length;
    await w.page.click('#btnMax');
    await w.until('the amount', async () => (await w.page.inputValue('#sendAmt')) !== '');
    assert.equal(await w.page.inputValue('#sendAmt'), '9.999937');
    assert.deepEqual(estimates().slice(before), [{ from: w.me.address, to: expectedTo, value: '0x1' }]);
  }
  // Max for exactly the fee: nothing would be left to send.
  await w.net.admin('account', { address: w.me.address, balance: STANDARD_FEE.toString() });
  await waitBalance(w, STANDARD_FEE);
  await fillSend(w, { amount: '' });
  await w.page.click('#btnMax');
  await w.waitText('sendErr', 'Balance too low to pay the fee.');
  assert.equal(await w.page.inputValue('#sendAmt'), '');
});

test('before the first balance: Max says the balance is too low, the review says it is insufficient', { skip }, async (t) => {
  const w = await openUnlocked(h, t, {
    devnet: BURST,
    allowErrors: [/Failed to load resource: the server responded with a status of 502/],
    beforeUnlock: async (w) => {
      await w.net.admin('account', { address: w.me.address, balance: (10n * VLTR).toString() });
      await w.net.admin('knobs', { methods: { vltr_getBalance: { fail: 'http', status: 502 } } });
    },
  });
  await w.until('the failed refresh', async () => (await w.page.getAttribute('#netDot', 'class')) === 'dot bad');
  assert.equal(await w.text('bal'), '…');
  assert.equal(await inPage(w, 'state.balance'), null);
  await fillSend(w, { to: OTHER, amount: '1' });
  await w.page.click('#btnMax');
  await w.waitText('sendErr', 'Balance too low to pay the fee.');
  assert.equal(await w.page.inputValue('#sendAmt'), '1');
  assert.deepEqual(await reviewOutcome(w), { error: 'Insufficient balance (need 1.000063 VLTR including the maximum fee).' });
  await refreshNow(w);
  assert.equal(await w.text('bal'), '…', 'still no balance while the request fails');
});
