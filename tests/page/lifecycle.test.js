// The wallet's life cycle in Chromium against the devnet and the real module: create with its phrase and
// password rules, the keystore stored with the strong setting, lock and unlock, leaving the create view,
// a lock that lands during an unlock, and the auto-lock on a controlled clock.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageHarness, skip } from './harness/index.js';
import { decryptSeed, wallet } from './harness/keystores.js';
import { PASSWORD, fixtureWallets, heldPhrase, listWords, openWalletA, submitUnlock } from './flows.js';
import { BURST } from './open-wallet.js';

const h = pageHarness();

test('create: 34 words, the box, the password rules, a strong keystore stored, then lock and unlock it', { skip }, async (t) => {
  const w = await h.open(t);
  const { page, shell } = w;
  await page.click('#vWelcome [data-go="vCreate"]');
  await w.waitView('vCreate');
  const words = await listWords(w, 'words');
  assert.equal(words.length, 34);
  assert.equal(words.join(' '), await heldPhrase(w), 'the list shows the held wallet\'s phrase');
  assert.equal(await page.isDisabled('#btnWordsNext'), true);
  await page.check('#savedWords');
  assert.equal(await page.isDisabled('#btnWordsNext'), false);
  await page.uncheck('#savedWords');
  assert.equal(await page.isDisabled('#btnWordsNext'), true);
  await page.check('#savedWords');
  await page.click('#btnWordsNext');
  await w.waitView('vPassword');
  assert.equal(await page.locator('#words li').count(), 0, 'Continue empties the phrase list');
  const address = await w.text('pwAddr');
  assert.match(address, /^Q[0-9a-fA-F]{128}$/);

  // The rules: at least 8 UTF-16 code units, and both fields alike; nothing is stored before they hold.
  for (const [pw1, pw2, error] of [
    ['1234567', '1234567', 'Password must be at least 8 characters.'],
    ['😀😁😂', '😀😁😂', 'Password must be at least 8 characters.'],
    ['12345678', '12345679', 'The two passwords do not match.'],
  ]) {
    await page.fill('#pw1', pw1);
    await page.fill('#pw2', pw2);
    await page.click('#btnSavePw');
    await w.waitText('pwErr', error);
    assert.equal(await w.view(), 'vPassword');
  }
  assert.deepEqual(shell.commands('ks_save'), []);

  // Four characters outside the Basic Multilingual Plane count as 8.
  const password = '😀😁😂🤣';
  await page.fill('#pw1', password);
  await page.fill('#pw2', password);
  await page.press('#pw2', 'Enter');
  await w.waitView('vMain', 60000);
  assert.equal(await w.text('myAddr'), address);
  assert.equal(await page.inputValue('#pw1'), '');
  assert.equal(await page.inputValue('#pw2'), '');
  const saves = shell.commands('ks_save');
  assert.equal(saves.length, 1);
  assert.equal(saves[0].args.lang, 'en');
  const stored = shell.stored();
  assert.equal(stored, saves[0].args.json);
  const ks = JSON.parse(stored);
  assert.deepEqual(ks.crypto.kdfparams && { ...ks.crypto.kdfparams, salt: undefined }, { dklen: 32, m: 262144, p: 1, t: 8, salt: undefined });
  assert.equal(ks.address, 'Q' + address.slice(1).toLowerCase());
  const seed = await decryptSeed(stored, password);
  assert.equal((await wallet(seed)).address, address, 'the stored keystore decrypts to the wallet shown');

  await page.click('#btnLock');
  await w.waitView('vUnlock');
  assert.equal(await w.text('unlockAddr'), ks.address);
  assert.equal(await heldPhrase(w), 'E_LOCKED');
  await submitUnlock(w, password);
  await w.waitView('vMain', 60000);
  assert.equal(await w.text('myAddr'), address);
});

test('unlock: a wrong password keeps its text, the right one empties it; lock wipes the key', { skip }, async (t) => {
  const { a, ksA } = await fixtureWallets();
  const w = await h.open(t, { keystore: ksA });
  const { page } = w;
  assert.equal(await w.text('unlockAddr'), JSON.parse(ksA).address);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'unlockPw');
  await submitUnlock(w, 'not the password');
  await w.waitText('unlockErr', 'Wrong password or damaged keystore file.');
  assert.equal(await page.inputValue('#unlockPw'), 'not the password');
  assert.equal(await w.view(), 'vUnlock');
  assert.equal(await heldPhrase(w), 'E_LOCKED');

  await page.fill('#unlockPw', PASSWORD);
  await page.press('#unlockPw', 'Enter');
  await w.waitView('vMain');
  assert.equal(await page.inputValue('#unlockPw'), '');
  assert.equal(await w.text('myAddr'), a.address);
  assert.equal(await heldPhrase(w), a.phrase);

  await page.click('#btnLock');
  await w.waitView('vUnlock');
  assert.equal(await heldPhrase(w), 'E_LOCKED');
  assert.equal(await page.evaluate(() => state.address), null);
  assert.equal(await w.text('unlockErr'), '');
});

test('a stored keystore whose address lacks the "Q" is shown with it', { skip }, async (t) => {
  const { a, ksA } = await fixtureWallets();
  const ks = JSON.parse(ksA);
  ks.address = '0x' + ks.address.slice(1);
  const w = await h.open(t, { keystore: JSON.stringify(ks) });
  assert.equal(await w.text('unlockAddr'), 'Q' + a.address.slice(1).toLowerCase());
});

test('an unreadable stored keystore gives the welcome view with its error, its full stop not doubled', { skip }, async (t) => {
  for (const [error, shown] of [
    ['E_KS_IO: permission denied', 'Could not read or write the wallet file: permission denied'],
    ['E_KS_INVALID', 'Invalid keystore data'],
  ]) {
    await t.test(error, async (t) => {
      // Nothing stored; both start-up reads fail instead.
      const w = await h.open(t, { shell: (s) => s.fail('ks_load', error, error) });
      await w.waitText('welcomeErr', `Could not read the saved wallet: ${shown}. If you create or import a wallet, the app keeps the old file.`);
    });
  }
});

test('leaving the create view empties the phrase list; Cancel also wipes the unsaved wallet', { skip }, async (t) => {
  const w = await h.open(t);
  const { page, shell } = w;
  await page.click('#vWelcome [data-go="vCreate"]');
  await w.waitView('vCreate');
  assert.equal((await listWords(w, 'words')).length, 34);
  assert.equal((await heldPhrase(w)).split(' ').length, 34);
  await page.click('#vCreate [data-go="vWelcome"]');
  await w.waitView('vWelcome');
  assert.equal(await page.locator('#words li').count(), 0);
  assert.equal(await page.evaluate(() => document.getElementById('words').textContent), '');
  assert.equal(await heldPhrase(w), 'E_LOCKED');
  assert.deepEqual(shell.commands('ks_save'), []);

  // A second create gives a new wallet and a fresh, unchecked box.
  await page.click('#vWelcome [data-go="vCreate"]');
  await w.waitView('vCreate');
  assert.equal(await page.isChecked('#savedWords'), false);
  assert.equal(await page.isDisabled('#btnWordsNext'), true);
  assert.equal((await listWords(w, 'words')).join(' '), await heldPhrase(w));
});

test('a lock that lands while an unlock waits for the keystore wipes the key and opens nothing', { skip }, async (t) => {
  const { ksA } = await fixtureWallets();
  const w = await h.open(t, { keystore: ksA });
  const { page, shell } = w;
  // The unlock's keystore read answers late; meanwhile the wallet is removed, which ends with a lock.
  const read = shell.holdReply('ks_load');
  await submitUnlock(w, PASSWORD);
  await read.reached;
  assert.equal(await w.text('btnUnlock'), 'Unlocking…');
  assert.equal(await page.isDisabled('#btnUnlock'), true);
  await page.click('#lnkForget');
  await page.locator('#modal').waitFor({ state: 'visible' });
  await page.click('#mOk');
  await w.waitView('vWelcome');
  read.release();
  await w.until('the unlock to end', async () => (await page.locator('#btnUnlock').isEnabled()));
  assert.equal(await w.text('btnUnlock'), 'Unlock');
  assert.equal(await w.text('unlockErr'), '', 'no error either');
  await page.waitForTimeout(300);
  assert.equal(await w.view(), 'vWelcome');
  assert.equal(await heldPhrase(w), 'E_LOCKED');
  assert.equal(await page.evaluate(() => state.address), null);
  assert.equal(await page.isVisible('#vMain'), false);
});

test('auto-lock: 15 idle minutes lock the wallet; a mouse move restarts them, the wheel does not', { skip }, async (t) => {
  // Fast-forwarding 15 minutes fires 150 refreshes at once.
  const { w } = await openWalletA(h, t, { clock: true, devnet: BURST });
  await w.pauseClock();
  const { page } = w;
  const minutes = (m) => page.clock.fastForward(Math.round(m * 60000));
  await minutes(10);
  assert.equal(await w.view(), 'vMain');
  await page.mouse.move(50, 50);
  await page.mouse.move(60, 70);
  await minutes(10);
  await page.mouse.wheel(0, 100);
  await minutes(4.9);
  assert.equal(await w.view(), 'vMain', 'still open 14.9 minutes after the mouse moved');
  await minutes(0.2);
  await w.waitView('vUnlock');
  assert.equal(await heldPhrase(w), 'E_LOCKED');
  assert.equal(await page.evaluate(() => state.address), null);
});
