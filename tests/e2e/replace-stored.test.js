// A stored keystore file the page cannot read: the welcome view says so and offers create and import;
// saving the new wallet then goes through the program's native replace confirmation, which keeps the old
// file as a backup. Refused, the page says "Cancelled." and saving again asks again.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { shotOfWindow, walletTest } from './support/harness.js';
import { plainAddress } from './support/keystore-oracle.js';
import { findWindow, pressKeys, waitFor, windowGone } from './support/x11.js';

const PASSWORD = 'replace me 12345';
const OLD_TEXT = 'not a keystore';

walletTest('an unreadable stored keystore: its error, create, the native replace confirmation', async (w) => {
  mkdirSync(w.keystoreFolder, { mode: 0o700 });
  writeFileSync(join(w.keystoreFolder, 'keystore.json'), OLD_TEXT, { mode: 0o600 });

  const app = await w.drive();
  const s = app.s;
  await app.waitView('vWelcome');
  const error = await s.text('#welcomeErr');
  assert.ok(error.startsWith('Could not read the saved wallet: ') &&
    error.endsWith('. If you create or import a wallet, the app keeps the old file.'), error);
  await app.shot('welcome-unreadable-keystore');

  await s.click('#vWelcome [data-go="vCreate"]');
  await app.waitView('vCreate');
  await s.click('#savedWords');
  await s.click('#btnWordsNext');
  await app.waitView('vPassword');
  const address = await s.text('#pwAddr');
  await s.type('#pw1', PASSWORD);
  await s.type('#pw2', PASSWORD);

  // A person's click could not reach the page behind this modal dialog; WebDriver's could, so the test
  // touches the page only once the dialog is answered.
  const answerReplace = async (keys, name) => {
    await s.click('#btnSavePw');
    const confirm = await findWindow('Replace the wallet on this computer?', { timeoutMs: 120_000 });
    if (name) await shotOfWindow(w, confirm, name);
    await pressKeys(confirm, ...keys);
    await windowGone(confirm, 'the replace confirmation');
  };
  await answerReplace(['Return'], 'native-replace-confirmation');  // Cancel is the default button
  await waitFor('the refusal', async () => (await s.text('#pwErr')) === 'Cancelled.');
  assert.equal(await app.view(), 'vPassword');
  assert.equal(await s.property('#pw2', 'value'), PASSWORD, 'a refused save empties the password fields');
  assert.equal(readFileSync(join(w.keystoreFolder, 'keystore.json'), 'utf8'), OLD_TEXT);
  await app.shot('password-cancelled');

  await answerReplace(['Tab', 'space']);
  await app.waitView('vMain');
  assert.equal(await s.text('#myAddr'), address);
  const names = readdirSync(w.keystoreFolder).sort();
  assert.equal(names.length, 2, `the keystore folder holds ${names}`);
  assert.match(names[1], /^keystore\.json\.old-/);
  assert.equal(readFileSync(join(w.keystoreFolder, names[1]), 'utf8'), OLD_TEXT, 'the old file is not kept as it was');
  const stored = JSON.parse(readFileSync(join(w.keystoreFolder, 'keystore.json'), 'utf8'));
  assert.equal(plainAddress(stored.address), plainAddress(address));
  await app.close();
});
