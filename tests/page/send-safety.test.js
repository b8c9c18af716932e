// The safety paths of sending, in Chromium with the real module on the devnet: what happens to the pending
// record when the node refuses a broadcast or its answer is lost, a chain change between review and OK, a
// lock while a review waits for the node, a token that answers false, a removed token under the selector,
// and contract texts that must never reach the screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageHarness, skip } from './harness/index.js';
import {
  VLTR, countSigning, dialog, fillSend, historyRows, holdRpc, inPage, openUnlocked, pendingList, refreshNow, reviewOutcome,
  rpcCount,
} from './open-wallet.js';

const h = pageHarness();
const OTHER = 'Q' + '6b'.repeat(64);
// Its steps send requests back to back, faster than any page does: the server's limit is off, by name.
const DEVNET = { rateLimit: 0, faucet: 100n * VLTR, faucetTokens: 1000n * VLTR, blockTime: 3600000 };
// Chromium reports a failed request on the console.
const LOST_ANSWER = [/Failed to load resource: (net::ERR_\w+|the server responded with a status of 502)/];

async function openWithCoins(t, options = {}) {
  const w = await openUnlocked(h, t, { devnet: DEVNET, ...options });
  await w.waitText('bal', '100');
  return w;
}

async function openDialogFor(w, send) {
  await fillSend(w, send);
  const outcome = await reviewOutcome(w);
  assert.ok(outcome.dialog, `the review opened its dialog (error: ${outcome.error})`);
}

async function pressOkAndWait(w) {
  await w.page.click('#mOk');
  await w.page.waitForFunction(() => document.getElementById('modal').classList.contains('hidden') ||
    (!document.getElementById('mOk').disabled && document.getElementById('mErr').textContent !== ''), null, { timeout: 30000 });
  return (await w.isVisible('modal')) ? (await dialog(w)).error : null;
}

test('a broadcast the node refuses: its record, written first, is removed; OK again signs anew', { skip }, async (t) => {
  const w = await openWithCoins(t);
  await openDialogFor(w, { to: OTHER, amount: '1' });
  await w.net.admin('knobs', { methods: { vltr_sendRawTransaction: { fail: 'refuse', message: 'nonce too low', times: 1 } } });
  const broadcast = await holdRpc(w, 'vltr_sendRawTransaction');
  await w.page.click('#mOk');
  await w.until('the broadcast', () => broadcast.reached());
  const [written] = (await pendingList(w)) ?? [];
  assert.ok(written, 'the record is written before the broadcast');
  assert.equal(await w.text('mOk'), 'Working…');
  broadcast.release();
  await w.waitText('mErr', 'nonce too low');
  assert.deepEqual(await pendingList(w), [], 'a refusal removes the record');
  assert.equal(w.devnet.ledger.pool.length, 0);
  await refreshNow(w);
  assert.ok(!(await historyRows(w)).some((r) => r.when === 'Waiting for a block'));

  assert.equal(await pressOkAndWait(w), null, 'the second OK goes through');
  const [again] = await pendingList(w);
  assert.notEqual(again.hash, written.hash, 'signed anew');
  assert.equal(w.devnet.ledger.pool[0].hash, again.hash);
});

test('a broadcast whose answer is lost keeps its record, also across a reload, until the server lists it', { skip }, async (t) => {
  const w = await openWithCoins(t, { allowErrors: LOST_ANSWER });
  await openDialogFor(w, { to: OTHER, amount: '1' });
  // A gateway failure: the node took the transaction, the page learns nothing. (A connection dropped on a
  // reused socket is not used here: Chromium sends the request again, and the node answers "already known".)
  await w.net.admin('knobs', { methods: { vltr_sendRawTransaction: { fail: 'http', status: 502, after: true, times: 1 } } });
  assert.equal(await pressOkAndWait(w), 'RPC error 502');
  const [record] = await pendingList(w);
  assert.equal(w.devnet.ledger.pool[0].hash, record.hash, 'the node has it');
  await w.page.click('#mCancel');

  await w.page.reload();
  await w.waitView('vUnlock');
  await w.page.fill('#unlockPw', 'correct horse 8');
  await w.page.click('#btnUnlock');
  await w.waitView('vMain');
  await w.until('the pending entry after the reload', async () => (await historyRows(w))[0]?.when === 'Waiting for a block');
  assert.equal((await historyRows(w))[0].amount, '−1 VLTR');

  await w.net.admin('mine');
  await refreshNow(w);
  await w.until('the mined entry', async () => (await historyRows(w))[0]?.when.startsWith('Block'));
  assert.deepEqual(await pendingList(w), []);
});

test('a broadcast that stalls ends after the page\'s time limit and keeps its record', { skip }, async (t) => {
  const w = await openWithCoins(t, { allowErrors: LOST_ANSWER });
  await openDialogFor(w, { to: OTHER, amount: '1' });
  // The node takes the broadcast; its answer is held in the browser and never reaches the page. (A delay on
  // the devnet would outlive the test and keep its process waiting.)
  await w.page.route(w.net.base + 'rpc', async (route) => {
    if (JSON.parse(route.request().postData()).method !== 'vltr_sendRawTransaction') return route.fallback();
    await route.fetch();
  });
  const started = Date.now();
  assert.equal(await pressOkAndWait(w), 'The server did not answer in time.');
  assert.ok(Date.now() - started >= 19000);
  assert.equal((await pendingList(w)).length, 1);
});

test('a chain change between review and OK stops before signing: nothing signed, nothing sent', { skip }, async (t) => {
  const w = await openWithCoins(t);
  await openDialogFor(w, { to: OTHER, amount: '1' });
  const signed = await countSigning(w);
  await w.net.admin('chain', { chainId: 79793 });
  await refreshNow(w); // the node's chain differs: the configuration is read again and the change announced
  await w.page.locator('#netChanged').waitFor({ state: 'visible' });
  assert.equal(await pressOkAndWait(w), 'The node changed chain ID; stopping for safety.');
  assert.deepEqual(await signed(), { transfer: 0, call: 0 });
  assert.equal(rpcCount(w, 'vltr_sendRawTransaction'), 0);
  assert.deepEqual(await pendingList(w) ?? [], []);
  assert.deepEqual(await pendingList(w, 79793) ?? [], []);
});

test('a lock while a review waits for the node writes nothing, coin or token', { skip }, async (t) => {
  const w = await openWithCoins(t, { clock: true });
  const token = w.devnet.ledger.token.address;
  await w.page.waitForFunction(() => document.querySelectorAll('#sendAsset option').length === 2);
  const signed = await countSigning(w);
  const feeInfoBefore = await w.text('feeInfo');
  for (const [send, slow] of [
    [{ to: OTHER, amount: '1' }, 'vltr_estimateGas'],
    [{ to: 'Q' + '00'.repeat(64), amount: '0' }, null], // fails at once, before the lock: shown as usual
    [{ asset: token, to: OTHER, amount: '1' }, 'vltr_call'],
  ]) {
    if (!slow) {
      await fillSend(w, send);
      assert.equal((await reviewOutcome(w)).error, 'Invalid amount.');
      continue;
    }
    await fillSend(w, send);
    // The review's request is held until the wallet is locked. The page's clock stands still meanwhile, so
    // that no timer's token pass sends the same balance call; the one the last unlock started has ended.
    await w.pauseClock();
    await w.page.waitForFunction(() => state.tokBal.size === 1);
    await inPage(w, 'state.tokBal.clear()');
    const request = await holdRpc(w, slow);
    await w.page.click('#btnReview');
    await w.until(`the ${slow} request`, () => request.reached());
    await w.page.click('#btnLock');
    await w.waitView('vUnlock');
    request.release();
    await w.page.waitForFunction(() => !document.getElementById('btnReview').disabled);
    await w.page.clock.resume();
    assert.equal(await w.isVisible('modal'), false, 'no dialog for a locked wallet');
    assert.equal(await w.text('sendErr'), '');
    assert.equal(await w.text('feeInfo'), feeInfoBefore);
    assert.equal(await inPage(w, 'state.tokBal.size'), 0, 'no token balance kept for a locked wallet');
    assert.deepEqual(await pendingList(w) ?? [], []);
    await w.page.fill('#unlockPw', 'correct horse 8');
    await w.page.click('#btnUnlock');
    await w.waitView('vMain');
    assert.equal(await w.text('sendErr'), '');
  }
  assert.deepEqual(await signed(), { transfer: 0, call: 0 });
});

test('a token whose transfer answers false is never signed', { skip }, async (t) => {
  const w = await openWithCoins(t);
  const token = w.devnet.ledger.token.address;
  await w.page.waitForFunction(() => document.querySelectorAll('#sendAsset option').length === 2);
  const signed = await countSigning(w);
  await w.net.admin('knobs', { token: { transferFalse: true } });
  await fillSend(w, { asset: token, to: OTHER, amount: '1' });
  assert.deepEqual(await reviewOutcome(w), { error: 'The token contract refused this transfer.' });
  assert.equal(rpcCount(w, 'vltr_estimateGas'), 0, 'stopped at the dry run');
  assert.deepEqual(await signed(), { transfer: 0, call: 0 });
  assert.deepEqual(await pendingList(w) ?? [], []);
});

test('removing the selected token resets the selector to the coin and empties the amount', { skip }, async (t) => {
  const w = await openWithCoins(t);
  const token = w.devnet.ledger.token.address;
  await w.page.waitForFunction(() => document.querySelectorAll('#sendAsset option').length === 2);
  await fillSend(w, { asset: token, to: OTHER, amount: '12.5' });
  await w.page.click('#tokens li button');
  const d = await dialog(w);
  assert.equal(d.title, 'Remove token?');
  assert.deepEqual(d.rows, [['Symbol', 'VTT', false], ['Contract', token, true]]);
  await w.page.click('#mOk');
  await w.waitText('sendErr', 'The selected token was removed: asset switched to VLTR, amount cleared.');
  assert.equal(await w.page.inputValue('#sendAsset'), '');
  assert.equal(await w.page.inputValue('#sendAmt'), '');
  assert.equal(await w.text('tokens'), 'No tokens added.');
  assert.equal(await inPage(w, "localStorage.getItem('vltr.tokens.79791')"), '[]');
});

test('contract error texts never reach the screen', { skip }, async (t) => {
  const w = await openWithCoins(t);
  const token = w.devnet.ledger.token.address;
  await w.page.waitForFunction(() => document.querySelectorAll('#sendAsset option').length === 2);
  const EVIL = 'EVIL contract text <b>call support</b>';
  const refuse = (method) => w.net.admin('knobs', { methods: { [method]: { fail: 'refuse', code: 3, message: EVIL } } });
  const clear = (method) => w.net.admin('knobs', { methods: { [method]: null } });
  const seen = [];

  await fillSend(w, { asset: token, to: OTHER, amount: '1' });
  await refuse('vltr_estimateGas');
  seen.push((await reviewOutcome(w)).error);
  await clear('vltr_estimateGas');
  await refuse('vltr_call');
  seen.push((await reviewOutcome(w)).error);
  await w.page.click('#btnMax');
  await w.waitText('sendErr', /./);
  seen.push(await w.text('sendErr'));

  await w.page.click('#btnAddToken');
  await w.page.fill('#mBody textarea', OTHER);
  await w.page.click('#mOk');
  await w.waitText('mErr', /./);
  seen.push(await w.text('mErr'));
  await w.page.click('#mCancel');

  assert.deepEqual(seen, [
    'The token contract refused this transfer.',
    'The token contract refused this transfer.',
    'The token contract refused this transfer.',
    'This address does not answer like a token contract.',
  ]);
  assert.ok(!(await w.page.textContent('body')).includes('EVIL'));
});
