// The network guard: one network at a time, the one the wallet server names, if this build pins it and
// the node really runs it. A network reset must be confirmed before anything is signed for the new chain.

const KNOWN_CHAIN = 'vltr.knownChain';
// Taken as known on a machine that had a wallet before the known chain was first recorded.
const LEGACY_CHAIN = '79791';

// Whether this machine had a wallet when the page started; set by the start-up steps.
let walletAtStart = Promise.resolve(false);

function takeWalletSnapshot() {
  if (storageKeys().some((k) => k.startsWith('vltr.pending.'))) return Promise.resolve(true);
  return Promise.resolve()
    .then(() => Platform.ksGet())
    .then((text) => text !== null, () => true);
}

// One load at a time: a request that hangs must not have more piled on top of it.
let networkLoad = null;
// The load that follows the running one after a reconnect.
let networkReload = null;

function loadNetwork() {
  if (!networkLoad) {
    networkLoad = loadNetworkOnce().finally(() => {
      networkLoad = null;
    });
  }
  return networkLoad;
}

// After a reconnect the configuration is loaded anew. A load still running began before it and may end with
// the connection that was lost (the offline banner shown while online, no configuration), so one more load
// follows it; further reconnects meanwhile share that one.
function reloadNetwork() {
  if (!networkLoad) return loadNetwork();
  networkReload ??= networkLoad.then(() => {
    networkReload = null;
    return loadNetwork();
  });
  return networkReload;
}

function webAddress(value) {
  return /^https?:\/\//i.test(String(value)) ? String(value) : '';
}

async function loadNetworkOnce() {
  try {
    let res;
    try {
      res = await fetchLimited(Platform.api('api/config'));
    } catch (e) {
      // fetch fails with a TypeError only when the request could not be sent at all; a request that ran
      // out of time or an answer that was too large did connect.
      if (e instanceof TypeError) setOffline(true);
      throw e;
    }
    let cfg = JSON.parse(res.text);
    if (cfg === null || typeof cfg !== 'object' || Array.isArray(cfg)) cfg = {};
    for (const k of ['explorer', 'faucet']) if (k in cfg) cfg[k] = webAddress(cfg[k]);
    const chainId = String(cfg.chainId);
    if (!Object.prototype.hasOwnProperty.call(Platform.chains, chainId)) {
      throw new Error(t('chain_unsupported', chainId));
    }
    cfg.label = Platform.chains[chainId];
    $('netName').textContent = `${cfg.label} · chain ${chainId}`;
    const live = quantity(await rpc('vltr_chainId')).toString();
    if (live !== chainId) throw new Error(t('chain_mismatch'));
    await checkNetChange(cfg);

    state.chainId = live;
    state.cfg = cfg;
    state.outdated = Platform.outdated(cfg);
    $('outdated').classList.toggle('hidden', !state.outdated);
    setOffline(false);
    $('netDot').className = 'dot ok';
    if (cfg.faucet) $('lnkFaucet').href = cfg.faucet;
    else $('lnkFaucet').classList.add('hidden');
    if (!cfg.explorer) $('lnkExplorer').classList.add('hidden');
  } catch (e) {
    $('netDot').className = 'dot bad';
    $('netName').textContent = t('node_down', message(e));
  }
}

async function checkNetChange(cfg) {
  const chainId = String(cfg.chainId);
  let known = localStorage.getItem(KNOWN_CHAIN);
  if (!known) {
    known = (await walletAtStart) ? LEGACY_CHAIN : chainId;
    localStorage.setItem(KNOWN_CHAIN, known);
  }
  state.netChanged = known !== chainId ? { from: known, to: chainId, label: cfg.label } : null;
  renderNetChange();
}

function renderNetChange() {
  const change = state.netChanged;
  if (change) $('netChangedText').textContent = t('net_changed', change.from, `${change.label} · chain ${change.to}`);
  $('netChanged').classList.toggle('hidden', !change);
}

function ackNetChange() {
  const change = state.netChanged;
  if (!change || !state.cfg || String(state.cfg.chainId) !== change.to) return;
  localStorage.setItem(KNOWN_CHAIN, change.to);
  removeStorageKeys(`vltr.pending.${change.from}.`);
  state.netChanged = null;
  renderNetChange();
  if (state.address) refresh();
}

function setOffline(offline) {
  $('offline').classList.toggle('hidden', !(offline || navigator.onLine === false));
}
