// Shared steps of the balance, send and token suites: a wallet unlocked in the page (its keystore uses a
// small key-derivation setting, so unlocking takes milliseconds), the send form, the confirmation dialog
// and the node's requests as the page made them.
import { keystore, wallet } from './harness/keystores.js';

export const VLTR = 10n ** 18n;
export const PASSWORD = 'correct horse 8';
/** Devnet settings of a test whose own steps send requests back to back: the server's rate limit off. */
export const BURST = { rateLimit: 0 };

/**
 * Opens the page on a fresh devnet with a stored wallet and unlocks it; `w.me` is that wallet.
 * `beforeUnlock(w)` runs while the unlock view is shown; `clock: true` installs the page's clock (harness).
 */
export async function openUnlocked(h, t, { devnet = {}, storage, me, allowErrors, beforeUnlock, clock } = {}) {
  me ??= await wallet();
  const w = await h.open(t, { keystore: await keystore(me, PASSWORD), storage, devnet, allowErrors, clock });
  w.me = me;
  w.rpcCalls = recordRpc(w.page);
  if (beforeUnlock) await beforeUnlock(w);
  await w.page.fill('#unlockPw', PASSWORD);
  await w.page.click('#btnUnlock');
  await w.waitView('vMain');
  return w;
}

/** Every JSON-RPC request the page sends, in order: {method, params}. */
function recordRpc(page) {
  const calls = [];
  page.on('request', (req) => {
    if (req.method() !== 'POST' || !req.url().endsWith('/rpc')) return;
    try {
      const { method, params } = JSON.parse(req.postData());
      calls.push({ method, params });
    } catch {
      // not a JSON-RPC body
    }
  });
  return calls;
}

/**
 * Holds the page's next JSON-RPC request of `method` in the browser, before it reaches the node:
 * `reached()` tells whether it was sent, `release()` lets it go on.
 */
export async function holdRpc(w, method) {
  const url = w.net.base + 'rpc';
  let reached = false;
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  const handler = async (route) => {
    let body = null;
    try {
      body = JSON.parse(route.request().postData());
    } catch {
      // not a JSON-RPC body
    }
    if (reached || body?.method !== method) return route.fallback();
    reached = true;
    await released;
    await route.continue();
    await w.page.unroute(url, handler);
  };
  await w.page.route(url, handler);
  return { reached: () => reached, release };
}

/** Evaluates an expression among the page's globals (its state, refresh, …) and returns its value. */
export function inPage(w, expression) {
  return w.page.evaluate(expression);
}

/** One refresh as the 6-second timer would start it, awaited. */
export async function refreshNow(w) {
  await w.evaluateInTurn('refresh()');
}

/** Waits until the page holds this balance (planck) after its refreshes. */
export async function waitBalance(w, planck) {
  await w.until(`balance ${planck}`, async () => {
    await refreshNow(w);
    return (await inPage(w, 'String(state.balance)')) === String(planck);
  });
}

/** Fills the send form: asset (contract address or '' for the coin), recipient, amount. */
export async function fillSend(w, { asset = '', to, amount }) {
  await w.page.selectOption('#sendAsset', asset);
  if (to !== undefined) await w.page.fill('#sendTo', to);
  if (amount !== undefined) await w.page.fill('#sendAmt', amount);
}

/**
 * Presses "Review transaction" and waits for its outcome: {dialog: {title, rows, paragraphs}} once the
 * confirmation dialog is open, or {error} with the send form's error line once the review has ended.
 */
export async function reviewOutcome(w) {
  await w.page.click('#btnReview');
  await w.page.waitForFunction(() => !document.getElementById('modal').classList.contains('hidden') ||
    !document.getElementById('btnReview').disabled);
  if (await w.isVisible('modal')) return { dialog: await dialog(w) };
  return { error: await w.text('sendErr') };
}

/** The open dialog: its title, its key/value rows as [label, value, monospace], its paragraphs. */
export function dialog(w) {
  return w.page.evaluate(() => ({
    title: document.getElementById('mTitle').textContent,
    rows: [...document.querySelectorAll('#mBody .kv')].map((r) => [r.children[0].textContent, r.children[1].textContent,
      r.children[1].classList.contains('mono')]),
    paragraphs: [...document.querySelectorAll('#mBody p')].map((p) => [p.className, p.textContent]),
    ok: document.getElementById('mOk').textContent,
    error: document.getElementById('mErr').textContent,
  }));
}

export async function cancelDialog(w) {
  await w.page.click('#mCancel');
  await w.page.locator('#modal').waitFor({ state: 'hidden' });
  await w.page.waitForFunction(() => !document.getElementById('btnReview').disabled);
}

/** The history list as the user reads it: [first line, second line, amount, class of the amount]. */
export function historyRows(w) {
  return w.page.evaluate(() => [...document.querySelectorAll('#hist > li')].map((li) => {
    const amt = li.querySelector('.amt');
    const lines = li.firstElementChild?.children ?? [];
    return {
      title: lines[0]?.textContent ?? li.textContent,
      when: lines[1]?.textContent ?? '',
      amount: amt?.textContent ?? '',
      amountClass: amt?.className ?? '',
      link: li.classList.contains('link'),
    };
  }));
}

/** The stored pending list of the wallet on a chain. */
export async function pendingList(w, chainId = 79791) {
  const text = await inPage(w, `localStorage.getItem('vltr.pending.${chainId}.${w.me.address.toLowerCase()}')`);
  return text === null ? null : JSON.parse(text);
}

/** The node's base fee of the next blocks and tip, then a block that carries them. */
export async function setFees(w, { baseFee, tip }) {
  const c = w.net;
  await c.admin('fees', { baseFee: baseFee.toString(), tip: tip.toString() });
  await c.admin('mine');
}

export function rpcCount(w, method) {
  return w.rpcCalls.filter((c) => c.method === method).length;
}

/** Counts the page's signing calls from now on: {transfer, call}. */
export async function countSigning(w) {
  await inPage(w, `(() => {
    window.__signed = { transfer: 0, call: 0 };
    const transfer = vltrWallet.signTransfer, call = vltrWallet.signCall;
    vltrWallet.signTransfer = function () { window.__signed.transfer++; return transfer.apply(this, arguments); };
    vltrWallet.signCall = function () { window.__signed.call++; return call.apply(this, arguments); };
  })()`);
  return () => inPage(w, 'window.__signed');
}
