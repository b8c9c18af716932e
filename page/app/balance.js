// The open wallet's balance, the chain's height and the history, kept fresh by the refresh timer, and the
// store of transactions this page broadcast that the server does not list yet.

// The least time between two configuration reloads started because the node's chain differs.
const NET_RELOAD_MS = 10000;
// A pending record older than this is dropped: by then its transaction is in a block or lost.
const PENDING_LIFE_MS = 3600000;
const PENDING_MAX = 50;

// ---- The pending store: one list per accepted chain and wallet, newest first.

// The storage key of the open wallet's list on the accepted chain; null while there is none.
function pendingKey() {
  if (!state.chainId || !state.address) return null;
  return `vltr.pending.${state.chainId}.${state.address.toLowerCase()}`;
}

// The stored list; empty when none is stored or the text is not a JSON list. A sender passes the key it
// wrote to, so that a later chain change cannot make it read another list.
function getPending(key = pendingKey()) {
  if (!key) return [];
  try {
    const list = JSON.parse(localStorage.getItem(key));
    return Array.isArray(list) ? list : [];
  } catch {
    return [];
  }
}

function setPending(list, key = pendingKey()) {
  if (!key) return;
  localStorage.setItem(key, JSON.stringify(list.slice(0, PENDING_MAX)));
}

// ---- Balance and height.

async function refresh() {
  if (!state.address) return;
  if (!state.cfg) loadNetwork();
  const addr = state.address;
  const [balance, height, chain] = await Promise.allSettled([
    rpc('vltr_getBalance', [addr, 'latest']),
    rpc('vltr_blockNumber'),
    rpc('vltr_chainId'),
  ]);
  if (state.address !== addr) return;
  try {
    const failed = [balance, height, chain].find((r) => r.status === 'rejected');
    if (failed) throw failed.reason;
    const live = quantity(chain.value).toString();
    if (state.cfg && live !== String(state.cfg.chainId)) {
      // The node moved to another chain: show nothing from it until the configuration says which.
      if (Date.now() - state.netReloadAt > NET_RELOAD_MS) {
        state.netReloadAt = Date.now();
        loadNetwork();
      }
      return;
    }
    // The balance is written before the height is read: an unreadable height must not leave an old
    // balance for the send's balance check.
    const planck = quantity(balance.value);
    state.balance = planck;
    $('bal').textContent = fmt(planck);
    const block = quantity(height.value);
    $('netHeight').textContent = t('block_n', block.toLocaleString(locale()));
    $('netDot').className = 'dot ok';
  } catch {
    $('netDot').className = 'dot bad';
  }
  loadHistory();
  refreshTokens(false);
}

// ---- History.

// A server entry the page can show, with its value as a BigInt, or null: it needs a text hash and a value
// that is a "0x" quantity or decimal text (missing counts as 0), and each field it shows as text must be
// missing, a string or a number: a list's conversion to text recurses through its nesting, and an object's
// can throw. Entries that fail are left out, so that one bad entry cannot stop every later update of the list.
function historyEntry(x) {
  if (x === null || typeof x !== 'object' || typeof x.hash !== 'string') return null;
  const textual = (v) => v === undefined || v === null || typeof v === 'string' || typeof v === 'number';
  if (!['from', 'to', 'block', 'time'].every((k) => textual(x[k]))) return null;
  let value = 0n;
  if (x.value !== undefined && x.value !== null) {
    if (typeof x.value !== 'string' || !/^(0[xX][0-9a-fA-F]{1,64}|[0-9]{1,78})$/.test(x.value)) return null;
    value = BigInt(x.value);
  }
  return { ...x, value };
}

// The last history answer read and what follows from it (its entries, their hashes in lower case, and the
// note), kept so that an answer whose text is the one read before is not parsed and checked again: a long
// history's answer holds megabytes, and the server sends the same one at nearly every refresh.
let histRead = { text: null, entries: [], hashes: new Set(), note: '' };

function readHistory(text) {
  if (text === histRead.text) return histRead;
  // Any JSON is an answer: one that is no object has no entries and does not say it is synced.
  let answer = JSON.parse(text);
  if (answer === null || typeof answer !== 'object') answer = {};
  const entries = Array.isArray(answer.txs) ? answer.txs.map(historyEntry).filter((x) => x !== null) : [];
  const note = answer.synced ? '' : t('reindexing', answer.indexedTo ?? '');
  histRead = { text, entries, hashes: new Set(entries.map((x) => x.hash.toLowerCase())), note };
  return histRead;
}

// The sources the history list was drawn from: the answer, the pending records, the wallet, the token list
// and the explorer.
let histShown = null;

async function loadHistory() {
  const addr = state.address;
  if (!addr) return;
  let read;
  try {
    const res = await fetchLimited(Platform.api('api/history?address=') + encodeURIComponent(addr));
    // A refusal (the server's rate limit answers 429) is no history, whatever its body holds; it is checked
    // before the answer read last is looked up, so that it is neither kept as that answer nor taken for it.
    if (res.status < 200 || res.status > 299) throw new Error(`history: HTTP ${res.status}`);
    read = readHistory(res.text);
  } catch {
    read = { text: '', entries: [], hashes: new Set(), note: t('history_fail') };
  }
  if (state.address !== addr) return;
  const { entries, note } = read;

  const now = Date.now();
  const pending = getPending().filter((r) => r !== null && typeof r === 'object' && typeof r.hash === 'string' &&
    !read.hashes.has(r.hash.toLowerCase()) && typeof r.time === 'number' && now - r.time < PENDING_LIFE_MS);
  try {
    setPending(pending);
  } catch {
    // A page storage with no room left: the list is pruned at the next load; it is still shown now.
  }

  $('histInfo').textContent = note;
  // The entries follow from the answer's text alone; without entries the text does not matter.
  const source = {
    text: entries.length ? read.text : '',
    pending: JSON.stringify(pending),
    address: addr,
    tokens: JSON.stringify(getTokens().map((tk) => [tk.address, tk.symbol])),
    explorer: (state.cfg && state.cfg.explorer) || '',
  };
  if (showsHistory(source)) return;
  showHistoryRows(pending.length + entries.length,
    (i) => i < pending.length ? historyItem(pending[i], true) : historyItem(entries[i - pending.length], false),
    el('li', 'muted', t('no_tx')));
  histShown = source;
}

function showsHistory(source) {
  return histShown !== null && Object.keys(source).every((k) => source[k] === histShown[k]) && historyRowsIntact();
}

// The date and time as the locale writes them by default (as toLocaleString does).
const dateTimeFormat = perLocale((l) => new Intl.DateTimeFormat(l,
  { year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric' }));

// A pending record's value is our own "0x" text; anything unreadable in page storage shows as 0.
function pendingValue(r) {
  return typeof r.value === 'string' && /^0x[0-9a-f]{1,64}$/.test(r.value) ? BigInt(r.value) : 0n;
}

function historyItem(x, pending) {
  const out = typeof x.from === 'string' && x.from.toLowerCase() === state.address.toLowerCase();
  const value = pending ? pendingValue(x) : x.value;
  const token = !pending && out && value === 0n && typeof x.to === 'string' ? findToken(x.to) : undefined;

  let title;
  if (token) title = t('tok_tx', token.symbol);
  else if (out) title = t('sent_to', short(x.to));
  else title = t('recv_from', short(x.from));

  let when;
  if (pending) when = t('pending');
  else {
    when = t('block_at', x.block, dateTimeFormat().format(new Date(x.time * 1000)));
    if (x.status === 'failed') when += ' · ' + t('failed');
  }

  let amount = '';
  if (!token) {
    const tok = pending && x.token !== null && typeof x.token === 'object' ? x.token : null;
    amount = (out ? '−' : '+') + (tok ? `${tok.amount} ${tok.symbol}` : `${fmt(value)} VLTR`);
  }

  const item = el('li');
  const text = el('div');
  text.append(el('div', '', title), el('div', 'muted small', when));
  item.append(text, el('span', `amt ${out ? 'out' : 'in'}`, amount));
  const explorer = state.cfg && state.cfg.explorer;
  if (explorer && typeof x.hash === 'string' && /^0x[0-9a-fA-F]{64}$/.test(x.hash)) {
    item.classList.add('link');
    const url = `${explorer.replace(/\/$/, '')}/tx/${x.hash}`;
    item.addEventListener('click', () => openInBrowser(url));
  }
  return item;
}

// The window's new-window policy decides whether the system browser opens it.
function openInBrowser(url) {
  window.open(url, '_blank', 'noopener,noreferrer');
}
