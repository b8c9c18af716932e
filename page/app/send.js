// The send card: the Max button, the checks made before the node is asked anything, the fee parameters and
// their caps, the confirmation dialog, the last check before signing, and the broadcast behind a pending
// record. The coin path is here; the token path (tokens.js) shares the network checks and the broadcast.

// A plain transfer needs 21000 gas; an estimate far above it means a node that cannot be trusted.
const MAX_GAS = 200000n;
// No send, coin or token, may cost more than one VLTR in fees.
const MAX_FEE = 10n ** 18n;
// After a token send its balance is read again when the transaction should be in a block.
const TOKEN_PASSES_MS = [8000, 20000];

// The fee parameters: the fee cap leaves room for the base fee to double before the transaction is mined.
function feeTerms(tip, baseFee, nonce, gas) {
  const feeCap = 2n * baseFee + tip;
  return { tip, feeCap, gas, nonce, maxFee: gas * feeCap };
}

function baseFeeOf(block) {
  return quantity(block !== null && typeof block === 'object' ? block.baseFeePerGas : undefined);
}

async function feeParams(to, value) {
  const from = state.address;
  const answers = await Promise.all([
    rpc('vltr_maxPriorityFeePerGas'),
    rpc('vltr_getBlockByNumber', ['latest', false]),
    rpc('vltr_getTransactionCount', [from, 'pending']),
  ]);
  const tip = quantity(answers[0]);
  const baseFee = baseFeeOf(answers[1]);
  const nonce = quantity(answers[2]);
  const gas = quantity(await rpc('vltr_estimateGas', [{ from, to, value: hex(value) }]));
  return feeTerms(tip, baseFee, nonce, gas);
}

// The listed token the asset selector names, or undefined for the coin (or a token no longer listed).
function selectedToken() {
  const value = $('sendAsset').value;
  return value ? findToken(value) : undefined;
}

// Whether a Max answer still belongs in the form: the wallet was not locked and the asset not changed since
// Max was pressed. The amount of one asset must never land in the field of another.
function maxStillWanted(gen, asset) {
  return gen === state.lockGen && $('sendAsset').value === asset;
}

async function setMax() {
  $('sendErr').textContent = '';
  const token = selectedToken();
  if (token) return setTokenMax(token);
  const gen = state.lockGen;
  const asset = $('sendAsset').value;
  try {
    const typed = $('sendTo').value.trim();
    const { maxFee } = await feeParams(W('validAddress', typed) ? typed : state.address, 1n);
    if (!maxStillWanted(gen, asset)) return;
    if (state.balance === null || state.balance - maxFee <= 0n) throw new Error(t('no_fee'));
    $('sendAmt').value = plain(state.balance - maxFee);
  } catch (e) {
    if (maxStillWanted(gen, asset)) $('sendErr').textContent = message(e);
  }
}

async function review() {
  const btn = $('btnReview');
  $('sendErr').textContent = '';
  setBusy(btn, true, t('calc_fee'));
  // A lock while the review waits makes it end without a word: nothing it learnt belongs on the screen.
  const gen = state.lockGen;
  try {
    let sent;
    let token;
    if ($('sendAsset').value) {
      token = selectedToken();
      if (!token) throw new Error(t('tok_none'));
      sent = await reviewToken(token, gen);
    } else {
      sent = await reviewCoin(gen);
    }
    if (sent && gen === state.lockGen) {
      $('sendTo').value = '';
      $('sendAmt').value = '';
      $('feeInfo').textContent = t('sent_ok');
      refresh();
      if (token) for (const ms of TOKEN_PASSES_MS) setTimeout(() => refreshTokens(true), ms);
    }
  } catch (e) {
    if (gen === state.lockGen) $('sendErr').textContent = message(e);
  } finally {
    setBusy(btn, false);
  }
}

async function reviewCoin(gen) {
  const to = $('sendTo').value.trim();
  if (!W('validAddress', to)) throw new Error(t('bad_to'));
  if (to.toLowerCase() === state.address.toLowerCase()) throw new Error(t('self_send'));
  const amount = parseAmount($('sendAmt').value);
  const { snapshot, live } = await liveNetwork();
  const fee = await feeParams(to, amount);
  if (fee.gas > MAX_GAS || fee.maxFee > MAX_FEE) throw new Error(t('fee_suspicious'));
  // Rounded up: the text must never state less than the balance needs.
  if (amount + fee.maxFee > (state.balance ?? 0n)) throw new Error(t('insufficient', fmtUp(amount + fee.maxFee, 6)));
  const highFee = fee.gas !== 21000n || fee.maxFee * 10n > amount;
  if (gen !== state.lockGen) return false;

  $('feeInfo').textContent = '';
  const body = [
    kv(t('k_network'), `${snapshot.label} (chain ${live})`),
    kv(t('asset_label'), t('asset_native')),
    kv(t('k_to'), to, true),
    kv(t('k_amount'), `${fmt(amount, 18)} VLTR`),
    kv(t('k_fee'), `${fmtUp(fee.maxFee, 9)} VLTR`),
  ];
  if (highFee) body.push(el('p', 'warn', t('fee_high')));
  body.push(el('p', 'muted small', t('irreversible')));
  return modal(t('confirm_send'), body, t('sign_send'), async () => {
    checkStillSending(snapshot, live, gen);
    const signed = await later(() => W('signTransfer', {
      to, chainId: hex(live), nonce: hex(fee.nonce), tip: hex(fee.tip), feeCap: hex(fee.feeCap), gas: hex(fee.gas),
      value: hex(amount),
    }));
    checkStillSending(snapshot, live, gen);
    await broadcast(signed, { hash: signed.hash, from: state.address, to, value: hex(amount), time: Date.now() });
  });
}

// The guards before the node is asked for fees, then the node's own chain: the accepted configuration of
// this moment and the live chain ID, kept for the dialog and the checks before signing.
async function liveNetwork() {
  if (!state.cfg) throw new Error(t('node_down', ''));
  if (state.outdated) throw new Error(t('outdated'));
  if (state.netChanged) throw new Error(t('net_changed_send'));
  const live = quantity(await rpc('vltr_chainId')).toString();
  if (live !== String(state.cfg.chainId) || live !== state.chainId) {
    loadNetwork();
    throw new Error(t('chain_changed'));
  }
  return { snapshot: state.cfg, live };
}

// Before signing, and again before anything is written or sent: the wallet that reviewed the send is
// still open, and the network is still the one the user confirmed.
function checkStillSending(snapshot, live, gen) {
  if (gen !== state.lockGen || !state.address) throw new Error(tErr('E_LOCKED'));
  if (state.netChanged || !state.cfg || String(state.cfg.chainId) !== live || state.chainId !== live ||
      String(snapshot.chainId) !== live) {
    throw new Error(t('chain_changed'));
  }
}

// The record goes into the pending list before the broadcast, so that the history shows the transaction
// even if the page goes away meanwhile. Only a refusal by the node removes it again: after any other
// failure the node may have the transaction.
async function broadcast(signed, record) {
  const key = pendingKey();
  setPending([record, ...getPending(key)], key);
  try {
    await rpc('vltr_sendRawTransaction', [signed.raw]);
  } catch (e) {
    if (e && e.rpcRejected) setPending(getPending(key).filter((r) => !(r && r.hash === signed.hash)), key);
    throw e;
  }
}
