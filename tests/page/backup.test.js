// The keystore backup in Chromium: the password re-check, an export with the strong setting whatever was
// stored, the suggested file name, and a save dialog that is answered, cancelled or fails.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { exportedFiles } from './harness/fake-shell.js';
import { pageHarness, skip } from './harness/index.js';
import { decryptSeed } from './harness/keystores.js';
import { PASSWORD, openWalletA } from './flows.js';

const h = pageHarness();
const waitModal = (w, state = 'visible') => w.page.locator('#modal').waitFor({ state });

async function startBackup(w, password) {
  await w.page.click('#btnBackup');
  await waitModal(w);
  assert.equal(await w.text('mTitle'), 'Back up keystore');
  assert.equal(await w.text('mOk'), 'Download');
  if (password !== undefined) {
    await w.page.fill('#mBody input', password);
    await w.page.click('#mOk');
  }
}

test('backup: a wrong password stays in the dialog; the right one saves a strong keystore under its name', { skip }, async (t) => {
  const { w, a } = await openWalletA(h, t);
  const { page, shell } = w;
  await startBackup(w);
  assert.equal(await w.text('mBody'), 'Download a keystore file encrypted with your wallet password (gvltr-strength encryption, takes a few seconds). It can be imported back into this wallet or gvltr.');
  assert.equal(await page.getAttribute('#mBody input', 'type'), 'password');
  assert.equal(await page.getAttribute('#mBody input', 'placeholder'), 'Wallet password');
  await page.click('#mCancel');
  await waitModal(w, 'hidden');

  await startBackup(w, 'not the password');
  await w.waitText('mErr', 'Wrong password or damaged keystore file.');
  assert.deepEqual(shell.commands('save_backup'), []);
  await page.fill('#mBody input', PASSWORD);
  await page.click('#mOk');
  await w.until('the save dialog', () => shell.commands('save_backup').length === 1, 60000);
  await waitModal(w, 'hidden');
  const { json, name } = shell.commands('save_backup')[0].args;
  assert.equal(name, `vltr-keystore-${a.address.slice(1, 9)}.json`);
  assert.equal(name.length, 27);
  assert.deepEqual(shell.dialogs, [{ kind: 'save', name }]);
  assert.deepEqual(exportedFiles(shell), [json]);
  const ks = JSON.parse(json);
  assert.deepEqual({ ...ks.crypto.kdfparams, salt: 0 }, { dklen: 32, m: 262144, p: 1, t: 8, salt: 0 }, 'the strong setting, though the stored keystore is weaker');
  assert.equal(ks.address, 'Q' + a.address.slice(1).toLowerCase());
  assert.equal(await decryptSeed(json, PASSWORD), a.seedHex);
  assert.equal(await page.evaluate(() => state.address), a.address);
  await page.waitForTimeout(200);
  assert.equal(await w.page.locator('#modal').isVisible(), false, 'a saved backup shows nothing more');
});

test('backup: a cancelled save dialog shows nothing; a failed save shows its error', { skip }, async (t) => {
  const { w } = await openWalletA(h, t, { shell: (s) => s.answer('save', false) });
  const { page, shell } = w;
  await startBackup(w, PASSWORD);
  await w.until('the save dialog', () => shell.dialogs.length === 1, 60000);
  await waitModal(w, 'hidden');
  await page.waitForTimeout(200);
  assert.equal(await page.locator('#modal').isVisible(), false);
  assert.deepEqual(exportedFiles(shell), []);

  shell.fail('save_backup', 'E_KS_IO: disk full');
  await startBackup(w, PASSWORD);
  await w.waitText('mBody', 'Could not read or write the wallet file: disk full', 60000);
  assert.equal(await w.text('mTitle'), 'Back up keystore');
  assert.equal(await w.text('mOk'), 'Done');
  await page.click('#mOk');
  await waitModal(w, 'hidden');
  assert.equal(await w.view(), 'vMain');
});
