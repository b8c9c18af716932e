// The page against what it cannot trust, in Chromium with the real module on the devnet: a history answer
// whose fields cannot be turned into text, a page storage with no room left, a dialog asked for while another
// is open, a Max answer that comes after the asset changed, and Enter pressed again while its operation runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageHarness, skip } from './harness/index.js';
import { keystore, wallet } from './harness/keystores.js';
import { BURST, VLTR, cancelDialog, dialog, fillSend, historyRows, holdRpc, inPage, openUnlocked, reviewOutcome } from './open-wallet.js';

const h = pageHarness();
const SENDER = 'Q' + '9e'.repeat(64);
const OTHER = 'Q' + '4c'.repeat(64);
const PASSWORD = 'hostile pw 8';

/** A page with a wallet holding 10 VLTR and 1000 VTT, unlocked, its balance shown. */
// The tests' steps send requests back to back: the server's rate limit is off.
async function openFunded(t, options = {}) {
  const w = await openUnlocked(h, t, {
    devnet: BURST,
    ...options,
    beforeUnlock: async (w) => {
      await w.net.admin('account', { address: w.me.address, balance: (10n * VLTR).toString(), tokens: (1000n * VLTR).toString() });
      await options.beforeUnlock?.(w);
    },
  });
  await w.waitText('bal', '10');
  w.token = w.devnet.ledger.token.address;
  return w;
}

test('history entries with a field that cannot be shown as text are left out, and the rest is shown', { skip }, async (t) => {
  // A list nested too deep to be turned into text, and objects whose conversion to text throws.
  const hostile = ['['.repeat(100000) + ']'.repeat(100000), '{"toString":1}', '{"toString":{"a":1}}'];
  const fields = ['block', 'from', 'to', 'time'];
  const entry = (n, field, raw) => {
    const e = { hash: '0x' + n.toString(16).padStart(64, '0'), from: SENDER, to: 'ME', value: '0x1', block: n, time: 1700000000 };
    return JSON.stringify(e).replace(`"${field}":${JSON.stringify(e[field])}`, `"${field}":${raw}`);
  };
  const w = await openFunded(t, {
    beforeUnlock: async (w) => {
      const good = JSON.stringify({ hash: '0x' + '7'.repeat(64), from: SENDER, to: w.me.address, value: '0xde0b6b3a7640000', block: 5, time: 1700000000 });
      const txs = [...hostile.flatMap((raw, i) => fields.map((field, j) => entry(1 + i * fields.length + j, field, raw))), good];
      await w.net.admin('knobs', { history: { raw: `{"txs":[${txs.join(',')}],"synced":true}` } });
    },
  });
  await w.until('the history', async () => (await historyRows(w)).length > 0);
  const rows = await historyRows(w);
  assert.deepEqual(rows.map((r) => [r.title, r.amount]), [[`Received from ${SENDER.slice(0, 10)}…${SENDER.slice(-8)}`, '+1 VLTR']]);
});

test('a page storage with no room left does not stop the history from being shown', { skip }, async (t) => {
  const w = await openFunded(t, {
    beforeUnlock: (w) => inPage(w, `(() => {
      let i = 0;
      for (let size = 1 << 20; size >= 1;) {
        try {
          localStorage.setItem('filler.' + i++, 'x'.repeat(size));
        } catch {
          size >>= 1;
        }
      }
    })()`),
  });
  await w.waitText('hist', 'No transactions yet.');
});

test('a dialog asked for while another is open is refused: keys pressed behind the send dialog leave it as it was', { skip }, async (t) => {
  const w = await openFunded(t);
  await fillSend(w, { to: OTHER, amount: '1' });
  const outcome = await reviewOutcome(w);
  assert.equal(outcome.dialog?.title, 'Confirm send', outcome.error);
  // The overlay stops the mouse, not the keyboard: these buttons can still be reached and pressed.
  for (const id of ['btnAddToken', 'btnBackup', 'btnShowWords']) {
    await w.page.focus('#' + id);
    await w.page.keyboard.press('Enter');
    assert.deepEqual(await dialog(w), outcome.dialog, id);
  }
  await cancelDialog(w);
  assert.equal(await w.text('btnReview'), 'Review transaction');
});

test('a Max answer that comes after the asset was changed writes nothing into the amount field', { skip }, async (t) => {
  const w = await openFunded(t, { clock: true });
  await w.page.waitForFunction(() => document.querySelectorAll('#sendAsset option').length === 2);
  // Max's request is held until the asset was changed. The page's clock stands still, so that no timer's
  // token pass sends the same balance call meanwhile; the one the unlock started has ended.
  await w.pauseClock();
  await w.page.waitForFunction(() => state.tokBal.size === 1);
  for (const { from, to, slow } of [
    { from: '', to: w.token, slow: 'vltr_estimateGas' },
    { from: w.token, to: '', slow: 'vltr_call' },
  ]) {
    await fillSend(w, { asset: from, to: OTHER, amount: '' });
    const request = await holdRpc(w, slow);
    await inPage(w, 'void (window.__max = setMax())');
    await w.until(`the ${slow} request`, () => request.reached());
    await w.page.selectOption('#sendAsset', to);
    request.release();
    await inPage(w, 'window.__max');
    assert.equal(await w.page.inputValue('#sendAmt'), '', `Max of ${from || 'VLTR'} after switching to ${to || 'VLTR'}`);
    assert.equal(await w.text('sendErr'), '');
  }
});

test('Enter pressed again while the unlock or the password save it started still runs starts nothing more', { skip }, async (t) => {
  const me = await wallet();
  const w = await h.open(t, { keystore: await keystore(me, PASSWORD) });
  const { page, shell } = w;
  // Every command the page has asked for has reached the shell once a later one has been answered.
  const settled = () => inPage(w, 'Platform.updateAvailable()');

  const held = shell.holdReply('ks_load');
  await page.fill('#unlockPw', PASSWORD);
  const loads = shell.commands('ks_load').length;
  await page.press('#unlockPw', 'Enter');
  await held.reached;
  await page.press('#unlockPw', 'Enter');
  await settled();
  assert.equal(shell.commands('ks_load').length, loads + 1, 'one unlock reads the keystore');
  held.release();
  await w.waitView('vMain');

  // A new wallet, its keystore made with the fast setting so that a second save would show quickly.
  await page.click('#btnLock');
  await w.waitView('vUnlock');
  await page.click('#lnkForget');
  await page.click('#mOk');
  await w.waitView('vWelcome');
  await page.click('#vWelcome [data-go="vCreate"]');
  await page.check('#savedWords');
  await page.click('#btnWordsNext');
  await w.waitView('vPassword');
  await inPage(w, `(() => {
    window.__exports = 0;
    const exportKeystore = vltrWallet.exportKeystore;
    vltrWallet.exportKeystore = (pw) => { window.__exports++; return exportKeystore(pw, false); };
  })()`);
  const save = shell.holdReply('ks_save');
  await page.fill('#pw1', PASSWORD);
  await page.fill('#pw2', PASSWORD);
  await page.press('#pw2', 'Enter');
  await save.reached;
  await page.press('#pw2', 'Enter');
  // A second save would make its keystore 30 ms after the key press.
  await inPage(w, 'new Promise((resolve) => setTimeout(resolve, 200))');
  await settled();
  assert.equal(await inPage(w, 'window.__exports'), 1, 'one keystore made');
  save.release();
  await w.waitView('vMain');
  await settled();
  assert.equal(shell.commands('ks_save').length, 1);
  assert.deepEqual(shell.dialogs.filter((d) => d.kind === 'replace'), []);
});
