// The wallet's life cycle: the first view, create, import, the password, unlock, lock and auto-lock. The
// key lives only in the signing module; a lock advances `state.lockGen`, and every operation that noted an
// older generation drops its result.

const AUTO_LOCK_MS = 15 * 60 * 1000;
const KEYSTORE_FILE_LIMIT = 64 * 1024;

function lockModule() {
  try {
    W('lock');
  } catch (e) {
    // Locking an empty module cannot fail; nothing to report either way.
  }
}

async function startScreen() {
  $('welcomeErr').textContent = '';
  let addr = null;
  try {
    addr = await storedAddress();
  } catch (e) {
    $('welcomeErr').textContent = t('ks_read_fail', message(e));
  }
  if (addr) {
    $('unlockAddr').textContent = addr;
    show('vUnlock');
    $('unlockPw').focus();
  } else {
    show('vWelcome');
  }
}

async function storedAddress() {
  const text = await Platform.ksGet();
  if (text === null) return null;
  const addr = String(JSON.parse(text).address);
  return addr.startsWith('Q') ? addr : 'Q' + addr.replace(/^0x/, '');
}

function startCreate() {
  let words;
  try {
    state.pendingAddr = W('create').address;
    words = W('mnemonic').split(' ');
  } catch (e) {
    return; // only a failing random source gets here; the welcome view stays as it is
  }
  $('words').replaceChildren(...words.map((w) => el('li', '', w)));
  $('savedWords').checked = false;
  $('btnWordsNext').disabled = true;
  $('copyWordsNote').textContent = '';
  show('vCreate');
}

// Leaving the create view: the words leave the page, and on "Cancel" the unsaved wallet leaves the module.
function leaveCreate(cancelled) {
  $('words').replaceChildren();
  $('copyWordsNote').textContent = '';
  if (cancelled) {
    lockModule();
    delete state.pendingAddr;
  }
}

function activeImportTab() {
  return document.querySelector('#vImport .tab.active').dataset.tab;
}

async function readKeystoreFile() {
  const file = $('inKeyfile').files[0];
  if (!file) throw new Error(t('pick_file'));
  if (file.size > KEYSTORE_FILE_LIMIT) throw new Error(t('file_big'));
  return file.text();
}

async function doImport() {
  $('importErr').textContent = '';
  const tab = activeImportTab();
  const btn = $('btnImport');
  setBusy(btn, true, t(tab === 'tKeystore' ? 'decrypting' : 'importing'));
  const gen = state.lockGen;
  try {
    let result;
    if (tab === 'tMnemonic') {
      const phrase = $('inMnemonic').value;
      result = await later(() => W('importMnemonic', phrase));
    } else if (tab === 'tSeed') {
      const seed = $('inSeed').value;
      result = await later(() => W('importHexSeed', seed));
    } else {
      const json = await readKeystoreFile();
      const pw = $('inKeyPw').value;
      result = await later(() => W('importKeystore', json, pw));
    }
    clearImportInputs();
    if (gen !== state.lockGen) {
      lockModule();
      throw new Error(t('ks_changed_elsewhere'));
    }
    state.pendingAddr = result.address;
    askPassword(result.address);
  } catch (e) {
    $('importErr').textContent = message(e);
  } finally {
    setBusy(btn, false);
  }
}

// The import view's secrets stay while it is the way to a wallet (a failed import keeps them for another
// try, "Back" keeps them too), but not once a wallet has opened by any road or the wallet is locked: a
// hidden field would otherwise hold a recovery phrase, seed or password for the rest of the run.
function clearImportInputs() {
  $('inMnemonic').value = '';
  $('inSeed').value = '';
  $('inKeyPw').value = '';
  $('inKeyfile').value = '';
}

function askPassword(addr) {
  $('pwAddr').textContent = addr;
  $('pw1').value = '';
  $('pw2').value = '';
  $('pwErr').textContent = '';
  show('vPassword');
  $('pw1').focus();
}

async function savePassword() {
  const pw = $('pw1').value;
  if (pw.length < 8) {
    $('pwErr').textContent = t('pw_short');
    return;
  }
  if ($('pw2').value !== pw) {
    $('pwErr').textContent = t('pw_mismatch');
    return;
  }
  const btn = $('btnSavePw');
  setBusy(btn, true, t('encrypting'));
  const gen = state.lockGen;
  try {
    const json = await later(() => W('exportKeystore', pw, Platform.strongStorage));
    if (gen !== state.lockGen) throw new Error(t('ks_changed_elsewhere'));
    await Platform.ksSet(json);
    $('pw1').value = '';
    $('pw2').value = '';
    opened(state.pendingAddr);
  } catch (e) {
    $('pwErr').textContent = message(e);
  } finally {
    setBusy(btn, false);
  }
}

async function unlock() {
  const btn = $('btnUnlock');
  setBusy(btn, true, t('unlocking'));
  $('unlockErr').textContent = '';
  const gen = state.lockGen;
  try {
    const json = await Platform.ksGet();
    const pw = $('unlockPw').value;
    const result = await later(() => W('importKeystore', json, pw));
    $('unlockPw').value = '';
    if (gen !== state.lockGen) {
      lockModule();
      return;
    }
    opened(result.address);
  } catch (e) {
    $('unlockErr').textContent = message(e);
  } finally {
    setBusy(btn, false);
  }
}

function opened(addr) {
  state.address = addr;
  delete state.pendingAddr;
  clearImportInputs();
  $('myAddr').textContent = addr;
  if (state.cfg && state.cfg.explorer) {
    $('lnkExplorer').href = `${state.cfg.explorer.replace(/\/$/, '')}/address/${addr}`;
  }
  show('vMain');
  renderTokens();
  refresh();
  resetIdle();
}

function lockAll() {
  return lockWallet();
}

function lockWallet() {
  state.lockGen++;
  closeModal();
  lockModule();
  state.address = null;
  state.balance = null;
  state.tokBal = new Map();
  state.tokAt = 0;
  $('sendTo').value = '';
  $('sendAmt').value = '';
  $('hist').replaceChildren();
  $('tokens').replaceChildren();
  $('tokInfo').textContent = '';
  clearImportInputs();
  clearTimeout(state.idleTimer);
  state.idleTimer = null;
  if (clipTimer) clearClipboard();
  $('vMain').classList.add('hidden');
  return startScreen();
}

function resetIdle() {
  clearTimeout(state.idleTimer);
  state.idleTimer = state.address ? setTimeout(lockWallet, AUTO_LOCK_MS) : null;
}
