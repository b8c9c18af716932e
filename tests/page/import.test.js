// Importing a wallet in Chromium against the real module: by recovery phrase, hex seed and keystore file
// (the 64 KiB limit, no file, a wrong password), saving it over another stored wallet through the native
// replacement question, and the typed secrets emptied once a wallet opens or locks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageHarness, skip } from './harness/index.js';
import { padded } from './harness/keystores.js';
import { PASSWORD, fixtureWallets, heldPhrase, openWalletA, recordTexts, submitUnlock } from './flows.js';

const h = pageHarness();

async function openImport(t, options) {
  const w = await h.open(t, options);
  await w.page.click('#vWelcome [data-go="vImport"]');
  await w.waitView('vImport');
  return w;
}

const tab = (w, pane) => w.page.click(`#vImport .tab[data-tab="${pane}"]`);

test('import by recovery phrase: as typed, in any case and spacing; a bad phrase keeps the text', { skip }, async (t) => {
  const { a } = await fixtureWallets();
  const w = await openImport(t);
  const { page } = w;
  const bad = a.phrase.split(' ').slice(0, 33).join(' ') + ' notaword';
  await page.fill('#inMnemonic', bad);
  await page.click('#btnImport');
  await w.waitText('importErr', 'Invalid recovery phrase.');
  assert.equal(await page.inputValue('#inMnemonic'), bad);
  assert.equal(await heldPhrase(w), 'E_LOCKED');

  const typed = '  ' + a.phrase.toUpperCase().split(' ').join(' \n\t ') + ' ';
  await page.fill('#inMnemonic', typed);
  const labels = await recordTexts(w, 'btnImport');
  await page.click('#btnImport');
  await w.waitView('vPassword');
  assert.deepEqual(await labels(), ['Import', 'Importing…', 'Import']);
  assert.equal(await w.text('pwAddr'), a.address);
  assert.equal(await page.inputValue('#inMnemonic'), '');
  assert.equal(await heldPhrase(w), a.phrase);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'pw1');
});

test('import by hex seed, with or without "0x"; a bad seed keeps the text', { skip }, async (t) => {
  const { a, b } = await fixtureWallets();
  const w = await openImport(t);
  const { page } = w;
  await tab(w, 'tSeed');
  assert.equal(await page.isVisible('#tSeed'), true);
  assert.equal(await page.isVisible('#tMnemonic'), false);
  assert.equal(await page.isVisible('#tKeystore'), false);
  await page.fill('#inSeed', '0x' + a.seedHex.slice(0, 100));
  await page.click('#btnImport');
  await w.waitText('importErr', 'Invalid hex seed.');
  assert.equal(await page.inputValue('#inSeed'), '0x' + a.seedHex.slice(0, 100));

  await page.fill('#inSeed', '0x' + a.seedHex.toUpperCase());
  await page.click('#btnImport');
  await w.waitView('vPassword');
  assert.equal(await w.text('pwAddr'), a.address);
  assert.equal(await page.inputValue('#inSeed'), '');

  // Back to the import view: a seed without "0x" replaces the held wallet.
  await page.evaluate(() => show('vImport'));
  await tab(w, 'tSeed');
  await page.fill('#inSeed', b.seedHex);
  await page.click('#btnImport');
  await w.waitText('pwAddr', b.address);
  assert.equal(await heldPhrase(w), b.phrase);
});

test('import by keystore file: no file, 65,537 bytes refused unread, a wrong password, 65,536 bytes read', { skip }, async (t) => {
  const { a, ksA } = await fixtureWallets();
  const w = await openImport(t);
  const { page } = w;
  await tab(w, 'tKeystore');
  await page.fill('#inKeyPw', PASSWORD);
  await page.click('#btnImport');
  await w.waitText('importErr', 'Choose a keystore file.');

  const file = (text) => ({ name: 'keystore.json', mimeType: 'application/json', buffer: Buffer.from(text) });
  await page.setInputFiles('#inKeyfile', file(padded(ksA, 65537)));
  await page.click('#btnImport');
  await w.waitText('importErr', 'File too large to be a keystore.');
  assert.equal(await heldPhrase(w), 'E_LOCKED');

  await page.setInputFiles('#inKeyfile', file(padded(ksA, 65536)));
  await page.fill('#inKeyPw', 'wrong password');
  await page.click('#btnImport');
  await w.waitText('importErr', 'Wrong password or damaged keystore file.');
  assert.equal(await page.inputValue('#inKeyPw'), 'wrong password');
  assert.equal(await page.evaluate(() => document.getElementById('inKeyfile').files.length), 1, 'the file choice stays');

  // Back and forth keeps the inputs.
  await page.click('#vImport [data-go="vWelcome"]');
  await w.waitView('vWelcome');
  await page.click('#vWelcome [data-go="vImport"]');
  assert.equal(await page.inputValue('#inKeyPw'), 'wrong password');

  await page.fill('#inKeyPw', PASSWORD);
  const labels = await recordTexts(w, 'btnImport');
  await page.click('#btnImport');
  await w.waitView('vPassword');
  assert.deepEqual(await labels(), ['Import', 'Decrypting…', 'Import']);
  assert.equal(await w.text('pwAddr'), a.address);
  assert.equal(await page.inputValue('#inKeyPw'), '');
  assert.equal(await page.evaluate(() => document.getElementById('inKeyfile').files.length), 0, 'the file choice is emptied');
  assert.equal(await heldPhrase(w), a.phrase);
});

test('saving over another stored wallet: refused shows "Cancelled." and stores nothing; accepted keeps a backup', { skip }, async (t) => {
  const { a, b, ksA } = await fixtureWallets();
  const w = await h.open(t, { keystore: ksA });
  const { page, shell } = w;
  await page.evaluate(() => show('vImport'));
  await tab(w, 'tSeed');
  await page.fill('#inSeed', b.seedHex);
  await page.click('#btnImport');
  await w.waitView('vPassword');
  shell.answer('replace', false);
  await page.fill('#pw1', PASSWORD);
  await page.fill('#pw2', PASSWORD);
  await page.click('#btnSavePw');
  await w.waitText('pwErr', 'Cancelled.', 60000);
  assert.equal(shell.stored(), ksA);
  assert.deepEqual(shell.backups(), []);
  assert.equal(await page.inputValue('#pw1'), PASSWORD);
  assert.equal(await page.inputValue('#pw2'), PASSWORD);
  assert.equal(await heldPhrase(w), b.phrase, 'the module still holds the new wallet');
  const short = (addr) => `Q${addr.slice(1, 11).toLowerCase()}…${addr.slice(-8).toLowerCase()}`;
  assert.deepEqual(shell.dialogs, [{ kind: 'replace', old: short(a.address), new: short(b.address), lang: 'en' }]);

  // The second question stays open a while: the button keeps its busy label until it is answered.
  const question = shell.hold('replace');
  await page.click('#btnSavePw');
  await question.shown;
  assert.equal(await w.text('btnSavePw'), 'Encrypting…');
  assert.equal(await page.isDisabled('#btnSavePw'), true);
  question.release(true);
  await w.waitView('vMain', 60000);
  assert.equal(await w.text('btnSavePw'), 'Save and open wallet');
  assert.equal(shell.dialogs.length, 2, 'saving again asks again');
  const saves = shell.commands('ks_save');
  assert.equal(saves.length, 2);
  assert.notEqual(saves[0].args.json, saves[1].args.json, 'encrypted anew');
  assert.equal(JSON.parse(shell.stored()).address, 'Q' + b.address.slice(1).toLowerCase());
  assert.equal(shell.backups().length, 1);
  assert.match(shell.backups()[0], /^keystore\.json\.old-/);
  assert.equal(await w.text('myAddr'), b.address);
});

test('secrets typed into the import view stay through a failed import and "Back", and go when a wallet opens or locks', { skip }, async (t) => {
  const { a, ksA } = await fixtureWallets();
  const typed = ['not a phrase', '0x' + a.seedHex.slice(0, 100), 'keystore password', 1];
  const inputs = (w) => w.page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    return [$('inMnemonic').value, $('inSeed').value, $('inKeyPw').value, $('inKeyfile').files.length];
  });

  /** Types a phrase, a seed, a keystore password and a file choice, fails an import by seed, and goes back. */
  async function typeAndLeave(w) {
    const { page } = w;
    await page.fill('#inMnemonic', typed[0]);
    await tab(w, 'tKeystore');
    await page.setInputFiles('#inKeyfile', { name: 'keystore.json', mimeType: 'application/json', buffer: Buffer.from(ksA) });
    await page.fill('#inKeyPw', typed[2]);
    await tab(w, 'tSeed');
    await page.fill('#inSeed', typed[1]);
    await page.click('#btnImport');
    await w.waitText('importErr', 'Invalid hex seed.');
    assert.deepEqual(await inputs(w), typed, 'a failed import keeps every input');
    await page.click('#vImport [data-go="vWelcome"]');
    await w.waitView('vWelcome');
    assert.deepEqual(await inputs(w), typed, '"Back" keeps every input');
  }

  for (const [road, open, go] of [
    ['create', (t) => h.open(t), async (w) => {
      await w.page.click('#vWelcome [data-go="vCreate"]');
      await w.page.check('#savedWords');
      await w.page.click('#btnWordsNext');
      await w.page.fill('#pw1', PASSWORD);
      await w.page.fill('#pw2', PASSWORD);
      await w.page.click('#btnSavePw');
      await w.waitView('vMain', 60000);
    }],
    ['unlock', (t) => h.open(t, { keystore: ksA }), async (w) => {
      await w.page.evaluate(() => show('vUnlock'));
      await submitUnlock(w, PASSWORD);
      await w.waitView('vMain');
    }],
    ['lock', async (t) => (await openWalletA(h, t)).w, async (w) => {
      await w.page.evaluate(() => show('vMain'));
      await w.page.click('#btnLock');
      await w.waitView('vUnlock');
    }],
  ]) {
    await t.test(road, async (t) => {
      const w = await open(t);
      await w.page.evaluate(() => show('vImport'));
      await typeAndLeave(w);
      await go(w);
      assert.deepEqual(await inputs(w), ['', '', '', 0]);
    });
  }
});
