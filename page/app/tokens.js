// Tokens: the list kept per chain on this computer, their balances, the Tokens card and the asset
// selector, adding and removing a token, and sending one. Whatever a contract answers is untrusted, and
// the stored list can be edited by hand: every entry is checked again whenever the list is read.

const TOKENS_MAX = 10;
// The wallet server admits 10 requests per second from one client, so balances are not read at every
// refresh.
const TOKENS_REFRESH_MS = 30000;
const MAX_TOKEN_GAS = 300000n;
const SYMBOL_RE = /^[A-Za-z0-9._-]{1,11}$/;
// Control, direction and invisible characters, which could make a name look like another.
const BAD_TEXT_RE = /[\u0000-\u001F\u007F-\u009F\u00AD\u061C\u115F\u1160\u180E\u200B-\u200F\u2028-\u202E\u2060-\u206F\u3164\uFE00-\uFE0F\uFEFF\uFFA0]/;

// The list a chain gets while nothing readable is stored for it.
const DEFAULT_TOKENS = {
  79791: [{ address: VLTR_SAMPLE_TOKENS['79791'], symbol: 'VTT', name: 'VltrTestToken', decimals: 18 }],
};

// The validated list of the last stored text read, reused while key and text stay the same: the history
// asks for it once per row at every refresh.
let tokCache = { key: null, text: null, list: [] };

function tokensKey() {
  return `vltr.tokens.${state.chainId}`;
}

function validToken(x) {
  return x !== null && typeof x === 'object' &&
    typeof x.address === 'string' && W('validAddress', x.address) === true &&
    typeof x.symbol === 'string' && SYMBOL_RE.test(x.symbol) && x.symbol.toLowerCase() !== 'vltr' &&
    typeof x.name === 'string' && x.name.length <= 32 && !BAD_TEXT_RE.test(x.name) &&
    Number.isInteger(x.decimals) && x.decimals >= 0 && x.decimals <= 36;
}

function getTokens() {
  if (!state.chainId) return [];
  const key = tokensKey();
  const text = localStorage.getItem(key);
  if (tokCache.key === key && tokCache.text === text) return tokCache.list;
  let stored = null;
  try {
    stored = JSON.parse(text);
  } catch {
    stored = null;
  }
  // A stored list is used as it is, even an empty one: the user removed the defaults.
  const entries = Array.isArray(stored) ? stored : DEFAULT_TOKENS[state.chainId] || [];
  const list = entries.filter(validToken).slice(0, TOKENS_MAX);
  tokCache = { key, text, list };
  return list;
}

function setTokens(list) {
  const records = list.slice(0, TOKENS_MAX).map(({ address, symbol, name, decimals }) => ({ address, symbol, name, decimals }));
  localStorage.setItem(tokensKey(), JSON.stringify(records));
}

function findToken(address) {
  const a = String(address).toLowerCase();
  return getTokens().find((tk) => tk.address.toLowerCase() === a);
}

// A node's refusal of a contract call carries text the contract's author chose: it is never shown.
function tokErr(e) {
  return new Error(e && e.rpcRejected ? t('tok_call_failed') : message(e));
}

async function viaTokErr(promise) {
  try {
    return await promise;
  } catch (e) {
    throw tokErr(e);
  }
}

// One read-only contract call, decoded by the module.
async function tokCall(contract, kind, ...args) {
  const data = W('tokenData', kind, ...args);
  const result = await rpc('vltr_call', [{ to: contract, data }, 'latest']);
  return W('tokenResult', kind, result);
}

// ---- Balances and drawing.

async function refreshTokens(force) {
  if (!state.address || !state.chainId) return;
  if (!force && Date.now() - state.tokAt < TOKENS_REFRESH_MS) return;
  state.tokAt = Date.now();
  const addr = state.address;
  const chain = state.chainId;
  let failed = false;
  for (const tk of getTokens()) {
    let balance = null;
    try {
      balance = BigInt(await tokCall(tk.address, 'balanceOf', addr));
    } catch {
      failed = true;
    }
    if (state.address !== addr || state.chainId !== chain) return;
    if (balance !== null) state.tokBal.set(tk.address.toLowerCase(), balance);
  }
  $('tokInfo').textContent = failed ? t('tok_bal_fail') : '';
  renderTokens();
}

function renderTokens() {
  const list = getTokens();
  const explorer = state.cfg && state.cfg.explorer;
  const rows = list.map((tk) => {
    const row = el('li');
    const left = el('div');
    left.append(el('div', 'tok-sym', tk.symbol || '?'), el('div', 'small muted mono', short(tk.address)));
    if (explorer) {
      left.classList.add('link');
      const url = `${explorer.replace(/\/$/, '')}/address/${tk.address}`;
      left.addEventListener('click', () => openInBrowser(url));
    }
    const right = el('div');
    const balance = state.tokBal.get(tk.address.toLowerCase());
    const remove = el('button', 'small ghost', t('tok_remove'));
    remove.addEventListener('click', (e) => {
      e.stopPropagation();
      removeToken(tk);
    });
    right.append(el('span', 'amt', balance === undefined ? '…' : fmtUnits(balance, tk.decimals)), remove);
    row.append(left, right);
    return row;
  });
  if (!rows.length) rows.push(el('li', 'muted', t('tok_none')));
  $('tokens').replaceChildren(...rows);
  renderAssets(list);
}

// The asset selector. An amount typed for a token must never be sent as coins: when the selected token is
// gone, the amount goes too, and the user is told why.
function renderAssets(list) {
  const select = $('sendAsset');
  const previous = select.value;
  const options = [el('option', '', 'VLTR')];
  options[0].value = '';
  for (const tk of list) {
    const option = el('option', '', `${tk.symbol} (token) · ${short(tk.address)}`);
    option.value = tk.address;
    options.push(option);
  }
  select.replaceChildren(...options);
  if (previous && list.some((tk) => tk.address === previous)) {
    select.value = previous;
  } else {
    select.value = '';
    if (previous) {
      $('sendAmt').value = '';
      $('sendErr').textContent = t('tok_asset_reset');
    }
  }
}

// ---- Adding and removing.

async function addToken() {
  if (!state.chainId) return;
  if (getTokens().length >= TOKENS_MAX) {
    $('tokInfo').textContent = t('tok_max', TOKENS_MAX);
    return;
  }
  const chain = state.chainId;
  const gen = state.lockGen;
  const owner = state.address;
  const input = el('textarea');
  input.rows = 2;
  input.spellcheck = false;
  input.placeholder = t('ph_to');
  let found = null;
  const looked = await modal(t('tok_add_title'), [el('label', '', t('tok_addr_label')), input], t('tok_lookup'), async () => {
    found = await lookUpToken(input.value.trim(), owner);
  });
  if (!looked || !found) return;

  const ok = await modal(t('tok_confirm_title'), [
    kv(t('k_symbol'), found.symbol || '?'),
    kv(t('k_name'), found.name || '—'),
    kv(t('k_decimals'), String(found.decimals)),
    kv(t('k_contract'), found.address, true),
    kv(t('k_token_bal'), fmtUnits(found.balance, found.decimals, found.decimals)),
    el('p', 'warn', t('tok_warn')),
  ], t('add_token'));
  if (!ok || findToken(found.address) || state.chainId !== chain || state.lockGen !== gen || !state.address) return;
  const list = getTokens();
  if (list.length >= TOKENS_MAX) return;
  const { address, symbol, name, decimals, balance } = found;
  setTokens([...list, { address, symbol, name, decimals }]);
  state.tokBal.set(address.toLowerCase(), balance);
  renderTokens();
}

// What a contract says about itself, read for the confirmation; fails with the text to show.
async function lookUpToken(address, owner) {
  if (!W('validAddress', address)) throw new Error(t('bad_to'));
  if (findToken(address)) throw new Error(t('tok_exists'));
  let decimals;
  let symbol;
  let balance;
  try {
    decimals = await tokCall(address, 'decimals');
    symbol = await tokCall(address, 'symbol');
    balance = BigInt(await tokCall(address, 'balanceOf', owner));
  } catch (e) {
    const text = message(e);
    if ((e && e.rpcRejected) || text === t('E_TOKEN_DATA')) throw new Error(t('tok_not_token'));
    throw e;
  }
  let name = '';
  try {
    name = await tokCall(address, 'name');
  } catch {
    name = ''; // a token need not have a name
  }
  return { address, symbol, name, decimals, balance };
}

async function removeToken(tk) {
  const ok = await modal(t('tok_remove_title'), [
    kv(t('k_symbol'), tk.symbol || '?'),
    kv(t('k_contract'), tk.address, true),
    el('p', 'muted', t('tok_remove_note')),
  ], t('tok_remove'));
  if (!ok) return;
  setTokens(getTokens().filter((x) => x.address !== tk.address));
  renderTokens();
}

// ---- Sending.

// Max for a token: its whole balance; the fee is paid in coins.
async function setTokenMax(tk) {
  const gen = state.lockGen;
  const asset = $('sendAsset').value;
  try {
    const balance = BigInt(await viaTokErr(tokCall(tk.address, 'balanceOf', state.address)));
    if (maxStillWanted(gen, asset)) $('sendAmt').value = plainUnits(balance, tk.decimals);
  } catch (e) {
    if (maxStillWanted(gen, asset)) $('sendErr').textContent = message(e);
  }
}

// The token path of the review: true when the transfer was confirmed and broadcast.
async function reviewToken(tk, gen) {
  const to = $('sendTo').value.trim();
  if (!W('validAddress', to)) throw new Error(t('bad_to'));
  if (to.toLowerCase() === state.address.toLowerCase()) throw new Error(t('self_send'));
  if (to.toLowerCase() === tk.address.toLowerCase()) throw new Error(t('tok_to_contract'));
  const amount = parseUnits($('sendAmt').value, tk.decimals);
  const { snapshot, live } = await liveNetwork();
  const from = state.address;

  const balance = BigInt(await viaTokErr(tokCall(tk.address, 'balanceOf', from)));
  if (gen !== state.lockGen) return false;
  state.tokBal.set(tk.address.toLowerCase(), balance);
  if (amount > balance) {
    throw new Error(t('tok_insufficient', `${fmtUnits(balance, tk.decimals, tk.decimals)} ${tk.symbol}`));
  }

  const data = W('tokenData', 'transfer', to, amount.toString());
  const call = { from, to: tk.address, data };
  // A token that answers false instead of failing must never be reported as sent.
  const accepted = await viaTokErr(rpc('vltr_call', [call, 'latest']).then((r) => W('tokenResult', 'transfer', r)));
  if (accepted !== true) throw new Error(t('tok_call_failed'));

  const [tip, block, nonce, estimate] = await viaTokErr(Promise.all([
    rpc('vltr_maxPriorityFeePerGas'),
    rpc('vltr_getBlockByNumber', ['latest', false]),
    rpc('vltr_getTransactionCount', [from, 'pending']),
    rpc('vltr_estimateGas', [call]),
  ]));
  // A fifth more than the estimate: balances and contract state can change a little before the block.
  const fee = feeTerms(quantity(tip), baseFeeOf(block), quantity(nonce), (quantity(estimate) * 12n) / 10n);
  if (fee.gas > MAX_TOKEN_GAS || fee.maxFee > MAX_FEE) throw new Error(t('fee_suspicious'));
  if (state.balance === null || fee.maxFee > state.balance) throw new Error(t('no_fee'));
  if (gen !== state.lockGen) return false;

  $('feeInfo').textContent = '';
  const symbol = tk.symbol || '?';
  const shown = fmtUnits(amount, tk.decimals, tk.decimals);
  return modal(t('confirm_send'), [
    kv(t('k_network'), `${snapshot.label} (chain ${live})`),
    kv(t('k_token'), symbol),
    kv(t('k_contract'), tk.address, true),
    kv(t('k_to'), to, true),
    kv(t('k_amount'), `${shown} ${symbol}`),
    kv(t('k_fee'), `${fmtUp(fee.maxFee, 9)} VLTR`),
    el('p', 'warn', t('tok_send_warn')),
    el('p', 'muted small', t('irreversible')),
  ], t('sign_send'), async () => {
    checkStillSending(snapshot, live, gen);
    const signed = await later(() => W('signCall', {
      chainId: hex(live), nonce: hex(fee.nonce), tip: hex(fee.tip), feeCap: hex(fee.feeCap), gas: hex(fee.gas),
      value: '0x0', to: tk.address, data, from,
    }));
    checkStillSending(snapshot, live, gen);
    await broadcast(signed, {
      hash: signed.hash, from: state.address, to, value: '0x0', time: Date.now(), token: { symbol: tk.symbol, amount: shown },
    });
  });
}
