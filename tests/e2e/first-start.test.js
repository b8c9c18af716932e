// The main road of a new user in the real program: first start, create, the recovery phrase copied and
// read back from the clipboard, the password, the open wallet; the keystore file the program stored, opened
// independently; lock (which clears the copied phrase); a restart to the unlock view with the page's storage
// kept; unlock with a wrong and then the right password; lock again.
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { loadVltrWallet } from '../support/vltr-module.js';
import { walletTest } from './support/harness.js';
import { openKeystore, plainAddress } from './support/keystore-oracle.js';
import { clipboard, waitFor } from './support/x11.js';

const PASSWORD = 'correct horse 7 battery';
const PHRASE_COPIED = 'Copied. Paste it only into a password manager or an offline file you control, never into ' +
  'chat, email or online notes. The clipboard will be cleared in 60 seconds.';

walletTest('first start: create, copy the phrase, password, open; the stored keystore; lock; restart; unlock',
  async (w) => {
  const app = await w.drive();
  const s = app.s;

  await app.waitView('vWelcome');
  // The network is accepted, and the page, which the engine tells whether the machine is online, shows no
  // offline banner.
  await waitFor('the network', async () => (await s.text('#netName')) === 'Testnet · chain 79791');
  assert.equal(await s.execute('return document.getElementById("offline").classList.contains("hidden")'), true,
    'the offline banner is shown on a connected machine');
  await app.shot('welcome');

  await s.click('#vWelcome [data-go="vCreate"]');
  await app.waitView('vCreate');
  const words = await s.execute('return [...document.querySelectorAll("#words li")].map((li) => li.textContent)');
  assert.equal(words.length, 34, `the create view lists ${words.length} words`);
  assert.equal(await s.property('#btnWordsNext', 'disabled'), true, 'Continue is usable before the box is checked');
  await app.shot('create');

  // The phrase goes to the clipboard marked as a secret, exactly as the list shows it.
  await s.click('#btnCopyWords');
  const phrase = words.join(' ');
  await waitFor('the phrase on the clipboard', async () => (await clipboard()) === phrase);
  assert.match(await clipboard('TARGETS'), /^x-kde-passwordManagerHint$/m);
  assert.equal(await clipboard('x-kde-passwordManagerHint'), 'secret');
  assert.equal(await s.text('#copyWordsNote'), PHRASE_COPIED);
  await app.shot('create-phrase-copied');

  await s.click('#savedWords');
  await s.click('#btnWordsNext');
  await app.waitView('vPassword');
  const address = await s.text('#pwAddr');
  assert.match(address, /^Q[0-9a-fA-F]{128}$/);
  assert.equal(await s.execute('return document.querySelectorAll("#words li").length'), 0,
    'the words stay in the page after the create view');
  // The phrase shown is the new wallet's: the module in Node reads the same address from it.
  const module = await loadVltrWallet();
  assert.equal(module.importMnemonic(phrase).value?.address, address);
  module.lock();

  await s.type('#pw1', 'seven77');
  await s.type('#pw2', 'seven77');
  await s.click('#btnSavePw');
  assert.equal(await s.text('#pwErr'), 'Password must be at least 8 characters.');
  await s.clear('#pw1');
  await s.clear('#pw2');
  await s.type('#pw1', PASSWORD);
  await s.type('#pw2', PASSWORD);
  await app.shot('password');
  await s.click('#btnSavePw');
  await app.waitView('vMain', 120_000);
  assert.equal(await s.text('#myAddr'), address);
  await app.shot('main');

  // What ks_save wrote: the keystore folder and file are the user's alone; the file holds this wallet,
  // encrypted with the strong setting under the password typed.
  const folder = w.keystoreFolder;
  assert.equal(statSync(folder).mode & 0o777, 0o700);
  const file = join(folder, 'keystore.json');
  assert.equal(statSync(file).mode & 0o777, 0o600);
  const stored = readFileSync(file, 'utf8');
  assert.equal(plainAddress(JSON.parse(stored).address), plainAddress(address));
  assert.equal(await openKeystore(stored, PASSWORD), plainAddress(address));

  // A lock clears the copied phrase at once, long before its minute is up.
  await s.click('#btnLock');
  await app.waitView('vUnlock');
  // The unlock view shows the address as the keystore file holds it.
  assert.equal(await s.text('#unlockAddr'), plainAddress(address));
  await waitFor('the clipboard to be cleared', async () => (await clipboard('TARGETS')) === null);
  assert.equal(await s.execute('return document.getElementById("copyWordsNote").textContent'),
    'The phrase was removed from the clipboard.');
  await app.shot('unlock');

  // The page's storage lives on across a restart of the program.
  const marker = `kept ${Date.now()}`;
  await s.execute('localStorage.setItem("e2e.marker", arguments[0])', [marker]);
  await app.close();

  const again = await w.drive();
  await again.waitView('vUnlock');
  const s2 = again.s;
  assert.equal(await s2.text('#unlockAddr'), plainAddress(address));
  const kept = await s2.execute('return ["e2e.marker", "vltr.knownChain"].map((k) => localStorage.getItem(k))');
  assert.deepEqual(kept, [marker, '79791']);

  await s2.type('#unlockPw', 'not the password');
  await s2.click('#btnUnlock');
  await waitFor('the unlock error', async () => (await s2.text('#unlockErr')) !== '', { timeoutMs: 120_000 });
  assert.equal(await s2.text('#unlockErr'), 'Wrong password or damaged keystore file.');
  assert.equal(await s2.property('#unlockPw', 'value'), 'not the password', 'a wrong password is not kept');
  await again.shot('unlock-wrong-password');

  await s2.clear('#unlockPw');
  await s2.type('#unlockPw', PASSWORD);
  await s2.click('#btnUnlock');
  await again.waitView('vMain', 120_000);
  assert.equal(await s2.text('#myAddr'), address);
  assert.equal(await s2.property('#unlockPw', 'value'), '');

  await s2.click('#btnLock');
  await again.waitView('vUnlock');
  await again.close();
});
