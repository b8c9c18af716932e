// Tokens in Chromium with the real module on the devnet: the edges of a token send as one table, a token
// without decimals, token Max, adding a token over its two dialogs (a name that cannot be read, a token
// listed under another letter case, the limit of 10, a chain change between the dialogs), and ten listed
// tokens read within the wallet server's 10 requests per second.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { canonicalAddress, labelAddress } from '../../tools/devnet/address.js';
import { pageHarness, skip } from './harness/index.js';
import { BURST, VLTR, cancelDialog, dialog, fillSend, inPage, openUnlocked, refreshNow, reviewOutcome, waitBalance } from './open-wallet.js';

const h = pageHarness();
const OTHER = 'Q' + '8d'.repeat(64);
const swapCase = (s) => s.replace(/[a-zA-Z]/g, (c) => (c === c.toLowerCase() ? c.toUpperCase() : c.toLowerCase()));
const FEE_SUSPICIOUS = 'The network asked for an unusually large fee. Not sending for safety.';

/** A wallet with 10 VLTR and 1000 VTT, its token list read; the tests' steps send requests back to back. */
async function openWithTokens(t, options = {}) {
  const w = await openUnlocked(h, t, {
    devnet: BURST,
    ...options,
    beforeUnlock: async (w) => {
      await w.net.admin('account', { address: w.me.address, balance: (10n * VLTR).toString(), tokens: (1000n * VLTR).toString() });
    },
  });
  w.token = w.devnet.ledger.token.address;
  await w.waitText('bal', '10');
  await w.page.waitForFunction(() => document.querySelectorAll('#sendAsset option').length === 2);
  return w;
}

test('token review edges', { skip }, async (t) => {
  const w = await openWithTokens(t);
  const token = w.token;
  // Fees 1e9 + 1e9: a fee cap of 3e9 planck per gas.
  const rows = [
    { name: 'an estimate of 250000 gives 300000 gas and passes', estimate: 250000n, amount: '1', dialog: ['1 VTT', '0.0009 VLTR'] },
    { name: 'an estimate of 250001 gives 300001 gas and is refused', estimate: 250001n, amount: '1', error: FEE_SUSPICIOUS },
    { name: 'every decimal of the amount', amount: '999.999999999999999999', dialog: ['999.999999999999999999 VTT', null] },
    { name: 'zero with decimals', amount: '0.000', error: 'Invalid amount.' },
    { name: 'more decimals than the token has', amount: '1.0000000000000000001', error: 'At most 18 decimal places for this token.' },
    { name: 'more than the balance', amount: '1000.000000000000000001', error: 'Insufficient token balance (you have 1,000 VTT).' },
    { name: 'the contract itself, in another letter case', to: 'Q' + swapCase(token.slice(1)), amount: '1', error: 'Do not send tokens to the token contract itself: they would be lost.' },
    { name: 'oneself, in another letter case', to: 'self-swapped', amount: '1', error: 'That is your own address.' },
  ];
  const failures = [];
  for (const row of rows) {
    await w.net.admin('reset');
    if (row.estimate) await w.net.admin('knobs', { methods: { vltr_estimateGas: { result: '0x' + row.estimate.toString(16) } } });
    const to = row.to === 'self-swapped' ? 'Q' + swapCase(w.me.address.slice(1)) : row.to ?? OTHER;
    await fillSend(w, { asset: token, to, amount: row.amount });
    const outcome = await reviewOutcome(w);
    let got;
    if (outcome.dialog) {
      const shown = Object.fromEntries(outcome.dialog.rows.map(([k, v]) => [k, v]));
      got = { dialog: [shown.Amount, row.dialog[1] === null ? null : shown['Max fee']] };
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

  // The fee is paid in coins: without them the token cannot move.
  await w.net.admin('account', { address: w.me.address, balance: '0' });
  await waitBalance(w, 0n);
  await fillSend(w, { asset: token, to: OTHER, amount: '1' });
  assert.deepEqual(await reviewOutcome(w), { error: 'Balance too low to pay the fee.' });
});

test('a token without decimals, and token Max', { skip }, async (t) => {
  // The stored list says the sample contract has no decimals: the page counts in whole units.
  const w = await openWithTokens(t);
  const token = w.token;
  await fillSend(w, { asset: token, to: '', amount: '' });
  await w.page.click('#btnMax');
  await w.until('the token Max', async () => (await w.page.inputValue('#sendAmt')) !== '');
  assert.equal(await w.page.inputValue('#sendAmt'), '1000', 'the whole balance, no fee taken off');
  assert.equal(await w.text('sendErr'), '');

  await inPage(w, `localStorage.setItem('vltr.tokens.79791', ${JSON.stringify(JSON.stringify([{ address: token, symbol: 'ZED', name: '', decimals: 0 }]))})`);
  await inPage(w, 'renderTokens()');
  await w.page.waitForFunction(() => document.querySelector('#sendAsset option:nth-child(2)')?.textContent.startsWith('ZED'));
  const outcomes = [];
  for (const amount of ['5', '5.0', '0']) {
    await fillSend(w, { asset: token, to: OTHER, amount });
    const o = await reviewOutcome(w);
    outcomes.push(o.dialog ? o.dialog.rows.find((r) => r[0] === 'Amount')[1] : o.error);
    if (o.dialog) await cancelDialog(w);
  }
  assert.deepEqual(outcomes, ['5 ZED', 'At most 0 decimal places for this token.', 'Invalid amount.']);
  await fillSend(w, { asset: token, amount: '' });
  await w.page.click('#btnMax');
  await w.until('the token Max', async () => (await w.page.inputValue('#sendAmt')) !== '');
  assert.equal(await w.page.inputValue('#sendAmt'), (1000n * VLTR).toString());
});

test('adding a token over two dialogs', { skip }, async (t) => {
  const w = await openWithTokens(t);
  const token = w.token;
  const lookUp = async (text) => {
    await w.page.click('#btnAddToken');
    await w.page.fill('#mBody textarea', text);
    await w.page.click('#mOk');
    await w.page.waitForFunction(() => document.getElementById('mTitle').textContent !== 'Add token' ||
      document.getElementById('mErr').textContent !== '');
    return dialog(w);
  };

  const first = await lookUp('Q' + swapCase(token.slice(1)));
  assert.equal(first.error, 'This token is already in the list.');
  assert.equal(await w.page.getAttribute('#mBody textarea', 'placeholder'), 'Q… (128 hex characters after Q)');
  await w.page.click('#mCancel');

  // Remove the sample token, then add it back under its upper-case digits; its name call fails this time.
  await w.page.click('#tokens li button');
  await w.page.click('#mOk');
  await w.waitText('tokens', 'No tokens added.');
  const upper = 'Q' + token.slice(1).toUpperCase();
  // decimals, symbol and balanceOf answer; the fourth contract call (name) is refused.
  await w.net.admin('knobs', { methods: { vltr_call: { delayMs: 0, times: 3 }, '*': { fail: 'refuse', message: 'no name' } } });
  const confirm = await lookUp(`  ${upper}\n`);
  await w.net.admin('reset');
  assert.equal(confirm.title, 'Add this token?');
  assert.equal(confirm.ok, 'Add token');
  assert.deepEqual(confirm.rows, [
    ['Symbol', 'VTT', false], ['Name', '—', false], ['Decimals', '18', false], ['Contract', upper, true],
    ['Your balance', '1,000', false],
  ]);
  assert.deepEqual(confirm.paragraphs, [['warn', 'Anyone can create a token with any name and symbol. Only add a token if you trust where the contract address came from.']]);
  await w.page.click('#mOk');
  await w.page.locator('#modal').waitFor({ state: 'hidden' });
  assert.deepEqual(JSON.parse(await inPage(w, "localStorage.getItem('vltr.tokens.79791')")),
    [{ address: upper, symbol: 'VTT', name: '', decimals: 18 }], 'stored as typed, trimmed, keys in order');
  assert.match(await w.text('tokens'), /^VTTQ.{9}….{8}1,000Remove$/, 'the balance read by the lookup');

  // A chain change between the two dialogs stores nothing, on either chain.
  await w.page.click('#tokens li button');
  await w.page.click('#mOk');
  await w.waitText('tokens', 'No tokens added.');
  const second = await lookUp(token);
  assert.equal(second.title, 'Add this token?');
  await w.net.admin('chain', { chainId: 79793 });
  await refreshNow(w);
  await w.until('the new chain accepted', async () => (await inPage(w, 'state.chainId')) === '79793');
  await w.page.click('#mOk');
  await w.page.locator('#modal').waitFor({ state: 'hidden' });
  assert.equal(await inPage(w, "localStorage.getItem('vltr.tokens.79791')"), '[]');
  assert.equal(await inPage(w, "localStorage.getItem('vltr.tokens.79793')"), null);
});

test('an address that does not answer like a token, and the limit of 10 tokens', { skip }, async (t) => {
  const ten = Array.from({ length: 10 }, (_, i) => ({ address: 'Q' + i.toString(16).repeat(128), symbol: `T${i}`, name: '', decimals: 6 }));
  const w = await openWithTokens(t);
  await w.page.click('#btnAddToken');
  await w.page.fill('#mBody textarea', OTHER);
  await w.page.click('#mOk');
  await w.waitText('mErr', 'This address does not answer like a token contract.');
  await w.page.fill('#mBody textarea', 'Q123');
  await w.page.click('#mOk');
  await w.waitText('mErr', 'Invalid recipient address. VLTR addresses start with Q followed by 128 hex characters.');
  await w.page.click('#mCancel');

  await inPage(w, `localStorage.setItem('vltr.tokens.79791', ${JSON.stringify(JSON.stringify(ten))})`);
  await w.page.click('#btnAddToken');
  await w.waitText('tokInfo', 'At most 10 tokens.');
  assert.equal(await w.isVisible('modal'), false);
});

test('ten listed tokens: every balance pass reads all ten within the server\'s 10 requests per second', { skip }, async (t) => {
  const ten = Array.from({ length: 10 }, (_, i) => ({ address: labelAddress(`page test token ${i}`), symbol: `T${i}`, name: '', decimals: 0 }));
  const refused = [];
  const reads = [];
  let contracts;
  // Each pass reads balances set just before it: 100 to 109, then 200 to 209, then 300 to 309.
  const setBalances = (pass, owner) => contracts.forEach((c, i) => c.setBalance(canonicalAddress(owner), BigInt(pass * 100 + i)));
  const w = await openUnlocked(h, t, {
    storage: { 'vltr.tokens.79791': JSON.stringify(ten) },
    beforeUnlock: async (w) => {
      // The devnet admits 10 requests per second from one client, as the wallet server does.
      assert.equal(w.devnet.knobs.rateLimit, 10);
      w.page.on('response', (res) => {
        if (res.status() === 429) refused.push(res.url());
      });
      await w.net.admin('account', { address: w.me.address, balance: (10n * VLTR).toString() });
      contracts = ten.map((tk) => w.devnet.ledger.addToken(tk));
      setBalances(1, w.me.address);
      reads.push(w.rpcCalls.length);
    },
  });
  const balances = () => w.page.evaluate(() => [...document.querySelectorAll('#tokens .amt')].map((e) => e.textContent));
  // The first pass starts as the wallet opens, the second as the timer's refresh would 30 s later, the third
  // with refreshes that overlap (the timer's, one after a send and one after a network change at once).
  const startPass = { 2: 'state.tokAt = 0, refresh()', 3: 'state.tokAt = 0, refresh(), refresh(), refresh()' };
  for (const pass of [1, 2, 3]) {
    if (pass > 1) {
      setBalances(pass, w.me.address);
      reads.push(w.rpcCalls.length);
      await inPage(w, startPass[pass]);
    }
    const expected = ten.map((tk, i) => String(pass * 100 + i));
    await w.until(`pass ${pass}`, async () => JSON.stringify(await balances()) === JSON.stringify(expected) ||
      (await w.text('tokInfo')) !== '');
    assert.deepEqual(await balances(), expected, `pass ${pass}`);
    assert.equal(await w.text('tokInfo'), '', `pass ${pass}`);
    assert.equal(w.rpcCalls.slice(reads[pass - 1]).filter((c) => c.method === 'vltr_call').length, 10, `pass ${pass}: one read per token`);
  }
  assert.deepEqual(refused, [], 'no request over the limit');
});
