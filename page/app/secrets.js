// The wallet's secrets and its removal: the recovery phrase on the clipboard for one minute at most, the
// password re-check before any later look at a secret, the phrase dialog, the encrypted backup, forgetting
// the wallet, and the update banner. The page never stores a secret; the phrase lives in the page only
// while a view or a dialog shows it.

const CLIP_CLEAR_MS = 60000;
let clipTimer = null;
let clipMode = null;
let clipNote = null;

async function copyPhrase(list, note) {
  try {
    const words = [...list.children].map((li) => li.textContent.trim()).filter((w) => w !== '');
    if (words.length !== 34) throw new Error('not a recovery phrase');
    const mode = await Platform.copySecret(words.join(' '));
    clipMode = mode;
    note.textContent = t('phrase_copied');
    note.className = 'small warn';
    clipNote = note;
    clearTimeout(clipTimer);
    clipTimer = setTimeout(clearClipboard, CLIP_CLEAR_MS);
  } catch (e) {
    note.textContent = t('copy_fail');
    note.className = 'small err';
  }
}

function clearClipboard() {
  clearTimeout(clipTimer);
  clipTimer = null;
  if (clipMode) Platform.clearSecret(clipMode);
  clipMode = null;
  if (clipNote) {
    clipNote.textContent = t('phrase_clip_cleared');
    clipNote.className = 'small muted';
    clipNote = null;
  }
}

function pwInput(placeholder) {
  const input = el('input');
  input.type = 'password';
  input.autocomplete = 'off';
  input.placeholder = placeholder;
  return input;
}

// Resolves when `pw` decrypts the stored keystore to the open wallet. The module then holds that fresh
// decryption; if the file holds another wallet, the page locks so that no key of it stays held.
async function checkPassword(pw) {
  if (!state.address) throw new Error(tErr('E_LOCKED'));
  const addr = state.address;
  const json = await Platform.ksGet();
  const result = await later(() => W('importKeystore', json, pw));
  if (result.address.toLowerCase() !== addr.toLowerCase() || state.address !== addr) {
    await lockWallet();
    if (!$('vUnlock').classList.contains('hidden')) $('unlockErr').textContent = t('ks_changed');
    throw new Error(t('ks_changed'));
  }
}

function backupName() {
  return `vltr-keystore-${state.address.slice(1, 9)}.json`;
}

async function backup() {
  const pw = pwInput(t('wallet_pw'));
  let json = null;
  const name = backupName();
  const confirmed = await modal(t('backup_title'), [el('p', 'small muted', t('backup_note')), pw], t('download'),
    async () => {
      await checkPassword(pw.value);
      json = await later(() => W('exportKeystore', pw.value, true));
    });
  pw.value = '';
  if (!confirmed) return;
  try {
    await Platform.saveBackup(json, name);
  } catch (e) {
    await modal(t('backup_title'), [el('p', 'err', message(e))], t('done'));
  }
}

async function showWords() {
  const pw = pwInput(t('wallet_pw'));
  let words = [];
  const confirmed = await modal(t('phrase_view_title'), [el('p', 'warn', t('phrase_view_warn')), pw], t('show'),
    async () => {
      await checkPassword(pw.value);
      words = W('mnemonic').split(' ');
    });
  pw.value = '';
  if (!confirmed) return;
  const list = el('ol', 'words');
  list.append(...words.map((w) => el('li', '', w)));
  words = [];
  const note = el('p', 'small muted');
  const copy = el('button', 'small ghost', t('copy_phrase'));
  copy.type = 'button';
  copy.onclick = () => copyPhrase(list, note);
  const row = el('div', 'row left');
  row.append(copy);
  await modal(t('phrase_title'), [list, row, note], t('done'));
  list.replaceChildren();
}

async function forget() {
  const title = t('forget_title');
  const confirmed = await modal(title, [el('p', 'warn', t('forget_warn'))], t('remove'));
  if (!confirmed) return;
  let removed;
  try {
    removed = await Platform.ksDelete();
  } catch (e) {
    await modal(title, [el('p', 'err', message(e))], t('done'));
    return;
  }
  if (!removed) return;
  removeStorageKeys('vltr.pending.');
  await lockWallet();
}

// ---- The update banner: the native side finds and installs updates; the page collects its result.

const upd = { version: null, busy: false };

function renderUpdate() {
  $('updBanner').classList.toggle('hidden', !upd.version);
  $('updText').textContent = upd.busy ? 'Updating… the app will reopen' : `Update ${upd.version} available`;
  $('btnUpdate').classList.toggle('hidden', upd.busy);
}

async function pollUpdate() {
  if (upd.busy) return;
  upd.version = await Platform.updateAvailable();
  renderUpdate();
}

async function startUpdate() {
  if (upd.busy || !upd.version) return;
  upd.busy = true;
  renderUpdate();
  try {
    await Platform.installUpdate();
  } catch (e) {
    upd.busy = false;
    renderUpdate();
    $('updText').textContent = 'Update failed. Try again later.';
  }
}

function scheduleUpdatePolls() {
  for (const ms of [3000, 8000, 20000, 45000]) setTimeout(pollUpdate, ms);
  setInterval(pollUpdate, 600000);
}
