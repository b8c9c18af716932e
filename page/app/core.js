// The page's core: its state, the one way into the signing module, amounts, the wallet server's node
// relay, and the small helpers every view uses. Nothing here touches the document when the file runs.

const state = {
  lockGen: 0,
  address: null,
  idleTimer: null,
  cfg: null,
  chainId: null,
  outdated: false,
  netChanged: null,
  netReloadAt: 0,
  balance: null,
  tokBal: new Map(),
  tokAt: 0,
};

const PLANCK = 10n ** 18n;

// Every request of the page ends within this time: a server that accepts and never answers must not
// keep a busy label up, or pile up requests, for ever.
const REQUEST_LIMIT_MS = 20000;
// Nothing the wallet server legitimately answers comes near this; a larger answer is refused unread.
const RESPONSE_LIMIT_BYTES = 8 * 1024 * 1024;
// The wallet server admits 10 requests per second from one client and refuses the rest. Refreshes can
// overlap (the timer's, one after a send, one after a network change), so every request of the page waits
// its turn: at most this many begin in any window of SERVER_WINDOW_MS, a second with a margin for the
// requests' differing times on the way.
const SERVER_REQUESTS_PER_WINDOW = 10;
const SERVER_WINDOW_MS = 1100;

const $ = (id) => document.getElementById(id);

// The text of a failure, whatever was thrown.
function message(e) {
  return e && e.message !== undefined ? e.message : String(e);
}

// Calls the module function `name`; a failed envelope becomes an error with the translated text.
function W(name, ...args) {
  const r = vltrWallet[name](...args);
  if (!r.ok) throw new Error(tErr(r.error));
  return r.value;
}

// Runs `fn` after a pause long enough for a busy label to be painted first.
function later(fn) {
  return new Promise((resolve, reject) => {
    setTimeout(() => {
      try {
        resolve(fn());
      } catch (e) {
        reject(e);
      }
    }, 30);
  });
}

// ---- Amounts: BigInt from the node's text to the screen.

function decimalMark() {
  return typeof LANG !== 'undefined' && LANG === 'vi' ? ',' : '.';
}

// A format of the page language, made once per language by make(locale): making one anew for each of
// the thousands of rows of a long history costs the engine more than the rest of the row.
function perLocale(make) {
  let made = { locale: null, format: null };
  return () => {
    if (made.locale !== locale()) made = { locale: locale(), format: make(locale()) };
    return made.format;
  };
}

// Whole numbers grouped as the locale groups them (as toLocaleString does).
const wholeFormat = perLocale((l) => new Intl.NumberFormat(l));

function fmtBase(amount, dec, digits) {
  const v = BigInt(amount);
  if (v < 0n) return '-' + fmtBase(-v, dec, digits);
  const base = 10n ** BigInt(dec);
  const whole = wholeFormat().format(v / base);
  const cut = Math.min(digits, dec);
  const frac = dec > 0 ? (v % base).toString().padStart(dec, '0').slice(0, cut).replace(/0+$/, '') : '';
  return frac ? whole + decimalMark() + frac : whole;
}

function plainBase(amount, dec) {
  const v = BigInt(amount);
  const base = 10n ** BigInt(dec);
  const frac = dec > 0 ? (v % base).toString().padStart(dec, '0').replace(/0+$/, '') : '';
  return frac ? `${v / base}.${frac}` : `${v / base}`;
}

function fmt(planck, digits = 6) {
  return fmtBase(planck, 18, digits);
}

// Rounded up, so that a maximum fee is never shown smaller than it is.
function fmtUp(planck, digits = 9) {
  const unit = 10n ** BigInt(18 - digits);
  return fmt(((BigInt(planck) + unit - 1n) / unit) * unit, digits);
}

function plain(planck) {
  return plainBase(planck, 18);
}

function parseAmount(text) {
  const s = String(text).replace(/\s/g, '');
  if (!/^\d+([.,]\d+)?$/.test(s)) throw new Error(t('amount_fmt'));
  return BigInt(W('toPlanck', s.replace(',', '.')));
}

function short(text) {
  if (text == null) return '';
  const s = String(text);
  return s.length > 20 ? `${s.slice(0, 10)}…${s.slice(-8)}` : s;
}

function hex(value) {
  return '0x' + BigInt(value).toString(16);
}

// A node's "0x" quantity as a BigInt; anything else is refused. No quantity is wider than 256 bits: a
// longer text would only cost seconds of decimal conversion on the page's thread at every refresh. Only
// a text is quoted in the failure, since turning a deeply nested answer into text would recurse.
function quantity(value) {
  if (typeof value !== 'string') throw new Error(`not a quantity: ${typeof value}`);
  if (!/^0x[0-9a-fA-F]{1,64}$/.test(value)) throw new Error(`not a quantity: ${short(value)}`);
  return BigInt(value);
}

function fmtUnits(amount, dec, digits = 6) {
  return fmtBase(amount, dec, digits);
}

function plainUnits(amount, dec) {
  return plainBase(amount, dec);
}

function parseUnits(text, dec) {
  const s = String(text).replace(/\s/g, '').replace(',', '.');
  if (!/^\d+(\.\d+)?$/.test(s)) throw new Error(t('amount_fmt'));
  const [whole, frac = ''] = s.split('.');
  if (frac.length > dec) throw new Error(t('tok_decimals', dec));
  const amount = BigInt(whole) * 10n ** BigInt(dec) + BigInt(frac.padEnd(dec, '0') || '0');
  if (amount === 0n) throw new Error(tErr('E_AMOUNT'));
  return amount;
}

// ---- The wallet server.

// When the latest requests to the wallet server began (the page's monotonic clock), oldest first, and the
// last turn handed out: turns are taken in the order they were asked for.
const serverStarts = [];
let serverTurns = Promise.resolve();

// Resolves when a request to the wallet server may begin within the server's rate limit.
function serverTurn() {
  const turn = serverTurns.then(async () => {
    for (;;) {
      const now = performance.now();
      while (serverStarts.length && now - serverStarts[0] >= SERVER_WINDOW_MS) serverStarts.shift();
      if (serverStarts.length < SERVER_REQUESTS_PER_WINDOW) {
        serverStarts.push(now);
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, SERVER_WINDOW_MS - (now - serverStarts[0])));
    }
  });
  serverTurns = turn;
  return turn;
}

// One request with the page's time and size limits, begun in its turn; resolves with the status and the
// body's text. A request that runs out of time fails as a failed answer does, not as a connection that
// could not be made: only a request that could not be sent at all says that the machine is offline.
async function fetchLimited(url, options = {}) {
  await serverTurn();
  const abort = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    abort.abort();
  }, REQUEST_LIMIT_MS);
  try {
    const res = await fetch(url, { ...options, signal: abort.signal });
    return { status: res.status, text: await readLimited(res, abort) };
  } catch (e) {
    if (timedOut) throw new Error('The server did not answer in time.');
    throw e;
  } finally {
    clearTimeout(timer);
  }
}

async function readLimited(res, abort) {
  if (!res.body) return '';
  const reader = res.body.getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > RESPONSE_LIMIT_BYTES) {
      abort.abort();
      throw new Error('The server answered with too much data.');
    }
    chunks.push(value);
  }
  const body = new Uint8Array(size);
  let at = 0;
  for (const c of chunks) {
    body.set(c, at);
    at += c.length;
  }
  return new TextDecoder().decode(body);
}

async function rpc(method, params = []) {
  const res = await fetchLimited(Platform.api('rpc'), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ jsonrpc: '2.0', id: Date.now(), method, params }),
  });
  if (res.status < 200 || res.status > 299) throw new Error(t('rpc_error', res.status));
  const answer = JSON.parse(res.text);
  const error = answer != null ? answer.error : undefined;
  if (error !== undefined && error !== null && error !== false) {
    const message = error && error.message ? String(error.message) : t('rpc_error', '');
    const e = new Error(message);
    e.rpcRejected = true;
    throw e;
  }
  return answer != null ? answer.result : undefined;
}

// ---- The document.

function setBusy(button, busy, text) {
  if (busy) {
    if (button.dataset.idleText === undefined) button.dataset.idleText = button.textContent;
    button.textContent = text || t('busy');
    button.disabled = true;
  } else {
    if (button.dataset.idleText !== undefined) {
      button.textContent = button.dataset.idleText;
      delete button.dataset.idleText;
    }
    button.disabled = false;
  }
}

function el(tag, cls, text) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined && text !== null) e.textContent = text;
  return e;
}

function kv(label, value, mono) {
  const row = el('div', 'kv');
  row.append(el('span', 'muted', label), el('span', mono ? 'mono' : '', value));
  return row;
}

const VIEWS = ['loading', 'vWelcome', 'vCreate', 'vImport', 'vPassword', 'vUnlock', 'vMain'];

function show(id) {
  for (const v of VIEWS) $(v).classList.add('hidden');
  $(id).classList.remove('hidden');
}

function versionLabel() {
  $('appVersion').textContent = 'Veltranoma Wallet ' + Platform.version;
}

// ---- The dialog: one element reused by every dialog; the latest one opened is the current one.

let modalSeq = 0;
let modalClose = null;

function modal(title, body, okText, op) {
  // The overlay stops the mouse but not the keyboard, so a button behind an open dialog can still ask for
  // another. Taking the element over would leave the open dialog's promise unsettled for good (and a send's
  // review button busy), so the newcomer is refused as if cancelled.
  if (modalClose) return Promise.resolve(false);
  const seq = ++modalSeq;
  const ok = $('mOk');
  const cancel = $('mCancel');
  $('mTitle').textContent = title;
  $('mBody').replaceChildren(...body);
  $('mErr').textContent = '';
  delete ok.dataset.idleText;
  ok.textContent = okText || t('confirm');
  ok.disabled = false;
  $('modal').classList.remove('hidden');
  const current = () => seq === modalSeq && modalClose !== null;
  return new Promise((resolve) => {
    const close = (value) => {
      if (seq === modalSeq && modalClose === close) {
        modalClose = null;
        $('modal').classList.add('hidden');
        ok.onclick = null;
        cancel.onclick = null;
      }
      resolve(value);
    };
    modalClose = close;
    cancel.onclick = () => close(false);
    ok.onclick = async () => {
      if (!op) {
        close(true);
        return;
      }
      setBusy(ok, true);
      try {
        await op();
        if (current()) close(true);
      } catch (e) {
        if (current()) {
          $('mErr').textContent = message(e);
          setBusy(ok, false);
        }
      }
    };
  });
}

// Closes the open dialog as cancelled and empties what it showed.
function closeModal() {
  if (modalClose) {
    modalClose(false);
    $('mBody').replaceChildren();
  }
}

// ---- Page storage.

function storageKeys() {
  const keys = [];
  for (let i = 0; i < localStorage.length; i++) keys.push(localStorage.key(i));
  return keys;
}

function removeStorageKeys(prefix) {
  for (const k of storageKeys()) if (k.startsWith(prefix)) localStorage.removeItem(k);
}
