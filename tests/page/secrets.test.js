// The wallet's secrets in Chromium: the phrase on the clipboard for a minute after the last copy and until a
// lock, the phrase dialog behind the password re-check, a stored keystore replaced by another wallet's, and
// removing the wallet through both confirmations.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { unlinkSync } from 'node:fs';
import { pageHarness, skip } from './harness/index.js';
import { PASSWORD, fixtureWallets, heldPhrase, listWords, openWalletA } from './flows.js';

const h = pageHarness();
const COPIED = 'Copied. Paste it only into a password manager or an offline file you control, never into chat, email or online notes. The clipboard will be cleared in 60 seconds.';
const CLEARED = 'The phrase was removed from the clipboard.';
const COPY_FAIL = 'Could not copy. Please write the words down by hand.';

const modalOpen = (w) => w.page.locator('#modal').isVisible();
const waitModal = (w, state = 'visible') => w.page.locator('#modal').waitFor({ state });

async function noteReads(w, id, text, cls) {
  await w.waitText(id, text);
  assert.match(await w.page.getAttribute('#' + id, 'class'), new RegExp(`\\b${cls}\\b`));
}

test('copy phrase in the create view: cleared 60 s after the last copy; a wrong count or a refusal copies nothing', { skip }, async (t) => {
  const w = await h.open(t, { clock: 'paused' });
  const { page, shell } = w;
  await page.click('#vWelcome [data-go="vCreate"]');
  await w.waitView('vCreate');
  const phrase = (await listWords(w, 'words')).join(' ');
  await page.click('#btnCopyWords');
  await noteReads(w, 'copyWordsNote', COPIED, 'warn');
  assert.equal(shell.clipboard, phrase);
  assert.deepEqual(shell.commands('copy_secret').map((c) => c.args), [{ text: phrase }]);

  await page.clock.fastForward(40000);
  await page.click('#btnCopyWords');
  await w.until('the second copy', () => shell.commands('copy_secret').length === 2);
  await w.settled(); // the page has taken the answer and started the minute anew
  await page.clock.fastForward(59000);
  assert.equal(shell.commands('clear_secret').length, 0, 'a second copy gives the phrase a full minute again');
  assert.equal(shell.clipboard, phrase);
  await page.clock.fastForward(2000);
  await w.until('the clearing', () => shell.commands('clear_secret').length === 1);
  assert.equal(shell.clipboard, null);
  await noteReads(w, 'copyWordsNote', CLEARED, 'muted');

  // 33 words are no phrase: nothing reaches the clipboard.
  await page.evaluate(() => document.querySelector('#words li').remove());
  await page.click('#btnCopyWords');
  await noteReads(w, 'copyWordsNote', COPY_FAIL, 'err');
  assert.equal(shell.commands('copy_secret').length, 2);
  assert.equal(shell.clipboard, null);
});

test('a refused copy shows the failure and starts no clearing', { skip }, async (t) => {
  const w = await h.open(t, { clock: true, shell: (s) => s.fail('copy_secret', 'E_CLIP') });
  const { page, shell } = w;
  await page.click('#vWelcome [data-go="vCreate"]');
  await w.waitView('vCreate');
  await page.click('#btnCopyWords');
  await noteReads(w, 'copyWordsNote', COPY_FAIL, 'err');
  await page.clock.fastForward(61000);
  await page.waitForTimeout(100);
  assert.deepEqual(shell.commands('clear_secret'), []);
});

test('show phrase: a wrong password stays in the dialog; the right one shows the words, which go at close', { skip }, async (t) => {
  const { w, a } = await openWalletA(h, t);
  const { page, shell } = w;
  await page.click('#btnShowWords');
  await waitModal(w);
  assert.equal(await w.text('mTitle'), 'Show recovery phrase');
  assert.equal(await w.text('mOk'), 'Show');
  assert.match(await w.text('mBody'), /Do not screenshot it or paste it into chat or email\. Anyone who sees this phrase can take your coins\./);
  const pw = page.locator('#mBody input');
  assert.equal(await pw.getAttribute('type'), 'password');
  assert.equal(await pw.getAttribute('placeholder'), 'Wallet password');
  assert.equal(await pw.getAttribute('autocomplete'), 'off');
  const field = await pw.elementHandle();
  await pw.fill('not the password');
  await page.click('#mOk');
  await w.waitText('mErr', 'Wrong password or damaged keystore file.');
  assert.equal(await modalOpen(w), true);
  assert.equal(await page.isEnabled('#mOk'), true);
  assert.equal(await w.text('mTitle'), 'Show recovery phrase');

  await pw.fill(PASSWORD);
  await page.click('#mOk');
  await w.waitText('mTitle', 'Recovery phrase');
  assert.equal(await field.evaluate((e) => e.value), '', 'the password field is emptied when its dialog closes');
  assert.equal(await w.text('mOk'), 'Done');
  const words = await page.locator('#mBody ol li').allTextContents();
  assert.deepEqual(words, a.phrase.split(' '));
  const list = await page.locator('#mBody ol').elementHandle();

  await page.click('#mBody button');
  await w.until('the copy', () => shell.clipboard === a.phrase);
  await w.waitText('mBody', /The clipboard will be cleared in 60 seconds\./);
  await page.click('#mOk');
  await waitModal(w, 'hidden');
  assert.equal(await list.evaluate((e) => e.children.length), 0, 'the list is emptied when the dialog closes');
  assert.equal(await page.evaluate((p) => document.body.textContent.includes(p.split(' ').slice(0, 3).join('')), a.phrase), false);

  // A lock a few seconds after the copy clears the clipboard at once.
  await page.click('#btnLock');
  await w.until('the clearing at lock', () => shell.commands('clear_secret').length === 1);
  assert.equal(shell.clipboard, null);
  await w.waitView('vUnlock');
});

test('the re-check finds another wallet in the stored keystore: it locks and the unlock view says why', { skip }, async (t) => {
  const { b, ksB } = await fixtureWallets();
  const { w } = await openWalletA(h, t);
  w.shell.store(ksB);
  await w.page.click('#btnShowWords');
  await waitModal(w);
  await w.page.fill('#mBody input', PASSWORD);
  await w.page.click('#mOk');
  await w.waitView('vUnlock');
  await w.waitText('unlockErr', 'The stored wallet changed. The wallet was locked; unlock it again.');
  assert.equal(await w.text('unlockAddr'), 'Q' + b.address.slice(1).toLowerCase());
  assert.equal(await modalOpen(w), false);
  assert.equal(await heldPhrase(w), 'E_LOCKED', 'no key of the other wallet stays held');
  assert.equal(await w.page.evaluate(() => state.address), null);
});

test('the re-check with the stored keystore gone says so in the dialog, and the wallet stays open', { skip }, async (t) => {
  const { w, a } = await openWalletA(h, t);
  unlinkSync(w.shell.keystorePath);
  await w.page.click('#btnShowWords');
  await waitModal(w);
  await w.page.fill('#mBody input', PASSWORD);
  await w.page.click('#mOk');
  await w.waitText('mErr', 'Wrong password or damaged keystore file.');
  assert.equal(await w.text('mTitle'), 'Show recovery phrase');
  await w.page.click('#mCancel');
  await waitModal(w, 'hidden');
  assert.equal(await w.view(), 'vMain');
  assert.equal(await w.page.evaluate(() => state.address), a.address);
});

test('forget: Cancel, a refusal and a failure change nothing; confirmed, the keystore and pending lists go', { skip }, async (t) => {
  const { a, ksA } = await fixtureWallets();
  const pendingA = `vltr.pending.79791.${a.address.toLowerCase()}`;
  const storage = {
    'vltr.knownChain': '79791',
    [pendingA]: '[]',
    'vltr.pending.79793.qother': '[]',
    'vltr.tokens.79791': '[]',
  };
  const w = await h.open(t, { keystore: ksA, storage });
  const { page, shell } = w;
  const url = page.url();
  const forget = async () => {
    await page.click('#lnkForget');
    await waitModal(w);
    assert.equal(await w.text('mTitle'), 'Remove wallet from this computer');
    assert.equal(await w.text('mBody'), 'The wallet file will be deleted from this computer. Only do this if you have the recovery phrase or a keystore backup.');
    assert.equal(await w.text('mOk'), 'Remove');
  };
  const unchanged = async () => {
    assert.equal(shell.stored(), ksA);
    assert.deepEqual(Object.keys(await w.storage()).sort(), Object.keys(storage).sort());
    assert.equal(await w.view(), 'vUnlock');
  };

  await forget();
  assert.equal(page.url(), url, 'the link does not navigate');
  await page.click('#mCancel');
  await waitModal(w, 'hidden');
  assert.deepEqual(shell.commands('ks_delete'), []);
  await unchanged();

  shell.answer('remove', false);
  await forget();
  await page.click('#mOk');
  await w.until('the native question', () => shell.dialogs.length === 1);
  await waitModal(w, 'hidden');
  await page.waitForTimeout(200);
  assert.deepEqual(shell.commands('ks_delete').map((c) => c.args), [{ lang: 'en' }]);
  await unchanged();

  shell.fail('ks_delete', 'E_KS_IO: device busy');
  await forget();
  await page.click('#mOk');
  await w.waitText('mTitle', 'Remove wallet from this computer');
  await w.waitText('mBody', 'Could not read or write the wallet file: device busy');
  assert.equal(await w.text('mOk'), 'Done');
  await page.click('#mOk');
  await waitModal(w, 'hidden');
  await unchanged();

  await forget();
  await page.click('#mOk');
  await w.waitView('vWelcome');
  assert.equal(shell.stored(), null);
  assert.equal(shell.backups().length, 1);
  assert.match(shell.backups()[0], /^keystore\.json\.removed-/);
  assert.deepEqual(Object.keys(await w.storage()).sort(), ['vltr.knownChain', 'vltr.tokens.79791']);
  assert.equal(await heldPhrase(w), 'E_LOCKED');
});

test('a dialog\'s OK runs once at a time, and Cancel meanwhile closes it at once with nothing shown after', { skip }, async (t) => {
  const { w } = await openWalletA(h, t);
  const { page, shell } = w;
  const read = shell.holdReply('ks_load');
  await page.click('#btnShowWords');
  await waitModal(w);
  await page.fill('#mBody input', PASSWORD);
  await page.click('#mOk');
  await read.reached;
  assert.equal(await page.isDisabled('#mOk'), true);
  assert.equal(await w.text('mOk'), 'Working…');
  await page.click('#mCancel');
  await waitModal(w, 'hidden');
  read.release();
  // The re-check goes on to its end (a fast keystore: well within this pause).
  await page.waitForTimeout(500);
  assert.equal(await modalOpen(w), false, 'the phrase is not shown after Cancel');
  assert.notEqual(await w.text('mTitle'), 'Recovery phrase');
  assert.equal(await w.view(), 'vMain');
});

test('an auto-lock closes the open phrase dialog and empties it', { skip }, async (t) => {
  const { w, a } = await openWalletA(h, t, { clock: true });
  const { page } = w;
  await page.click('#btnShowWords');
  await waitModal(w);
  await page.fill('#mBody input', PASSWORD);
  await page.click('#mOk');
  await w.waitText('mTitle', 'Recovery phrase');
  const list = await page.locator('#mBody ol').elementHandle();
  await page.clock.fastForward(15 * 60000 + 1000);
  await w.waitView('vUnlock');
  assert.equal(await modalOpen(w), false);
  assert.equal(await page.evaluate(() => document.getElementById('mBody').childNodes.length), 0);
  assert.equal(await list.evaluate((e) => e.children.length), 0);
  assert.equal(await page.evaluate((word) => document.body.textContent.includes(word), a.phrase.split(' ').slice(0, 4).join('')), false);
  assert.equal(await heldPhrase(w), 'E_LOCKED');
});
