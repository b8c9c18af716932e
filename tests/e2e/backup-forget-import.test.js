// The wallet's secrets and its removal in the real program, with the program's own native dialogs: the
// phrase shown after the password re-check; a backup written through the GTK save dialog where the user
// chose; forget refused and then confirmed through both confirmations (the page's dialog and the native
// one); then the backup imported back through WebKit's GTK file chooser in a plain launch, driven only by
// a person's mouse and keys, and unlocked again in a driven one.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { keystore, wallet as fixtureWallet } from '../page/harness/keystores.js';
import { shotOfWindow, TITLE, walletTest } from './support/harness.js';
import { openKeystore, plainAddress } from './support/keystore-oracle.js';
import {
  clickAt, colourAt, findWindow, pressKeys, typeText, waitFor, windowGone, windowsTitled,
} from './support/x11.js';
import { dialogOf } from './support/dialogs.js';

const PASSWORD = 'a backup password 42';

/** The primary buttons' gradient, from #6FF5E1 to #2BB8C9: blue-green, never the page's dark blues. */
const isPrimaryButton = ([r, g, b]) => r < 150 && g > 150 && b > 150;
const centre = (rect) => [rect.x + rect.width / 2, rect.y + rect.height / 2];
// A point of a button's face beside its label (its centre is the label's ink).
const face = (rect) => [rect.x + 6, rect.y + rect.height / 2];

walletTest('secrets and removal: show phrase, backup through the save dialog, forget through both confirmations, ' +
  'import of the backup through the file chooser', async (w) => {
  // A stored wallet with a quick key derivation, written independently of the program.
  const owner = await fixtureWallet();
  mkdirSync(w.keystoreFolder, { mode: 0o700 });
  writeFileSync(join(w.keystoreFolder, 'keystore.json'), await keystore(owner, PASSWORD), { mode: 0o600 });

  const app = await w.drive();
  const s = app.s;
  await app.waitView('vUnlock');
  await s.type('#unlockPw', PASSWORD);
  await s.click('#btnUnlock');
  await app.waitView('vMain');
  assert.equal(await s.text('#myAddr'), owner.address);

  // Show phrase: the password dialog, then the words of this wallet; they leave the page with the dialog.
  await s.click('#btnShowWords');
  await waitFor('the phrase dialog', async () => (await s.text('#mTitle')) === 'Show recovery phrase');
  await s.type('#mBody input[type="password"]', PASSWORD);
  await app.shot('dialog-show-phrase');
  await app.shotOf('#modal .card', 'dialog-show-phrase-card');
  await s.click('#mOk');
  await waitFor('the recovery phrase', async () => (await s.text('#mTitle')) === 'Recovery phrase');
  const shown = await s.execute('return [...document.querySelectorAll("#mBody li")].map((li) => li.textContent)');
  assert.equal(shown.join(' '), owner.phrase);
  await app.shot('dialog-recovery-phrase');
  await s.click('#mOk');
  await waitFor('the dialog to close', async () => !(await app.dialogOpen()));
  assert.equal(await s.execute('return document.querySelectorAll("#mBody li").length'), 0);

  // Backup: the page's dialog, then the program's save dialog, which suggests the name; the file goes
  // where the user types, encrypted anew with the strong setting.
  await s.click('#btnBackup');
  await waitFor('the backup dialog', async () => (await s.text('#mTitle')) === 'Back up keystore');
  await s.type('#mBody input[type="password"]', PASSWORD);
  await app.shot('dialog-backup');
  await s.click('#mOk');
  const save = await dialogOf(app.window, { timeoutMs: 120_000 });
  await shotOfWindow(w, save, 'native-save-dialog');
  const chosen = join(w.dirs.files, 'my backup.json');
  await pressKeys(save, 'ctrl+a');
  await typeText(save, chosen);
  await pressKeys(save, 'Return');
  await windowGone(save, 'the save dialog');
  const backup = await waitFor('the backup file', () => existsSync(chosen) && readFileSync(chosen, 'utf8'));
  assert.equal(plainAddress(JSON.parse(backup).address), plainAddress(owner.address));
  assert.equal(await openKeystore(backup, PASSWORD), plainAddress(owner.address));
  assert.equal(await app.dialogOpen(), false);
  assert.equal(await s.execute('return document.getElementById("vMain").classList.contains("hidden")'), false);

  await s.click('#btnLock');
  await app.waitView('vUnlock');
  // Pending lists go with the wallet; the token lists and the known chain stay.
  await s.execute('localStorage.setItem("vltr.pending.79791.q0", "[]"); ' +
    'localStorage.setItem("vltr.tokens.79791", "[]")');

  // Forget, refused in the native confirmation: nothing changes.
  const forgetOnce = async (answer, name) => {
    await s.click('#lnkForget');
    await waitFor('the forget dialog', async () => (await s.text('#mTitle')) === 'Remove wallet from this computer');
    if (name) await app.shot(name);
    await s.click('#mOk');
    const confirm = await findWindow('Remove wallet from this computer?');
    if (name) await shotOfWindow(w, confirm, 'native-remove-confirmation');
    await pressKeys(confirm, ...answer);
    await windowGone(confirm, 'the remove confirmation');
  };
  await forgetOnce(['Return'], 'dialog-forget');  // Cancel is the default button
  await waitFor('the forget to settle', async () => !(await app.dialogOpen()));
  assert.equal(await app.view(), 'vUnlock');
  assert.ok(existsSync(join(w.keystoreFolder, 'keystore.json')), 'a refused removal removed the keystore');
  assert.equal(await s.execute('return localStorage.getItem("vltr.pending.79791.q0")'), '[]');

  // Confirmed in both: the keystore is moved aside, the pending lists are gone, the welcome view shows.
  await forgetOnce(['Tab', 'space']);
  await app.waitView('vWelcome');
  const left = readdirSync(w.keystoreFolder);
  assert.equal(left.length, 1, `the keystore folder holds ${left}`);
  assert.match(left[0], /^keystore\.json\.removed-/);
  assert.deepEqual(await s.execute(`return [localStorage.getItem("vltr.pending.79791.q0"),
    localStorage.getItem("vltr.tokens.79791"), localStorage.getItem("vltr.knownChain")]`), [null, '[]', '79791']);

  // Where the import view's controls are, for a person's clicks in a launch without automation (the
  // window and its page are laid out the same in both).
  const at = {};
  at.create = face(await s.rect('#vWelcome [data-go="vCreate"]'));
  at.importExisting = centre(await s.rect('#vWelcome [data-go="vImport"]'));
  await s.click('#vWelcome [data-go="vImport"]');
  at.keystoreTab = centre(await s.rect('#vImport .tab[data-tab="tKeystore"]'));
  await s.click('#vImport .tab[data-tab="tKeystore"]');
  at.file = centre(await s.rect('#inKeyfile'));
  at.filePassword = centre(await s.rect('#inKeyPw'));
  at.importButton = centre(await s.rect('#btnImport'));
  await app.shot('import-keystore-tab');
  // The password view with the address it will show, to know when it is on the screen.
  await s.execute('document.getElementById("pwAddr").textContent = arguments[0]; show("vPassword")', [owner.address]);
  at.savePassword = face(await s.rect('#btnSavePw'));
  await app.close();

  const person = await w.launch();
  const win = person.window;
  await waitFor('the welcome view', async () => isPrimaryButton(await colourAt(win, ...at.create)));
  await clickAt(win, ...at.importExisting);
  await clickAt(win, ...at.keystoreTab);
  await clickAt(win, ...at.file);
  const chooser = await findWindow('Select File');
  await shotOfWindow(w, chooser, 'native-file-chooser');
  await pressKeys(chooser, 'ctrl+l');
  await typeText(chooser, chosen);
  // The location field may take a Return for its list of completions; a person presses it again.
  await waitFor('the file chooser to take the file', async () => {
    await pressKeys(chooser, 'Return');
    return windowGone(chooser, 'the file chooser', { timeoutMs: 2000 }).then(() => true, () => false);
  }, { timeoutMs: 20_000 });
  await clickAt(win, ...at.filePassword);
  await typeText(win, PASSWORD);
  await shotOfWindow(w, win, 'person-import');
  await clickAt(win, ...at.importButton);
  await waitFor('the password view', async () => isPrimaryButton(await colourAt(win, ...at.savePassword)),
    { timeoutMs: 120_000 });
  // The password view gives its first field the focus; Enter in the second saves.
  await typeText(win, PASSWORD);
  await pressKeys(win, 'Tab');
  await typeText(win, PASSWORD);
  await shotOfWindow(w, win, 'person-password');
  await pressKeys(win, 'Return');
  const storedFile = join(w.keystoreFolder, 'keystore.json');
  const stored = await waitFor('the imported keystore',
    () => existsSync(storedFile) && readFileSync(storedFile, 'utf8'), { timeoutMs: 120_000 });
  assert.equal(plainAddress(JSON.parse(stored).address), plainAddress(owner.address));
  await sleep(500);  // the open wallet paints once the keystore is stored; the picture is only kept
  await shotOfWindow(w, win, 'person-main');
  assert.deepEqual(await windowsTitled(TITLE), [win]);
  await person.close();

  const back = await w.drive();
  await back.waitView('vUnlock');
  assert.equal(plainAddress(await back.s.text('#unlockAddr')), plainAddress(owner.address));
  await back.s.type('#unlockPw', PASSWORD);
  await back.s.click('#btnUnlock');
  await back.waitView('vMain', 120_000);
  assert.equal(await back.s.text('#myAddr'), owner.address);
  await back.s.click('#btnLock');
  await back.waitView('vUnlock');
  await back.close();
});
