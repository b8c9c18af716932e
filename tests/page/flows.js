// Steps the page tests share: the fixture wallets and their keystores, unlocking, and looking into the
// module the page holds.
import { keystore, wallet } from './harness/keystores.js';

export const PASSWORD = 'fixture password 1';

let fixtures;
/** Two wallets, A and B, with keystores under PASSWORD (fast key derivation), made once per test file. */
export function fixtureWallets() {
  fixtures ??= (async () => {
    const a = await wallet();
    const b = await wallet();
    return { a, b, ksA: await keystore(a, PASSWORD), ksB: await keystore(b, PASSWORD) };
  })();
  return fixtures;
}

/** Types the password into the unlock view and presses Unlock. */
export async function submitUnlock(w, password) {
  await w.page.fill('#unlockPw', password);
  await w.page.click('#btnUnlock');
}

/** A page with wallet A stored, unlocked into the main view. */
export async function openWalletA(h, t, options = {}) {
  const { a, ksA } = await fixtureWallets();
  const w = await h.open(t, { keystore: ksA, ...options });
  await submitUnlock(w, PASSWORD);
  await w.waitView('vMain');
  return { w, a };
}

/** What the module in the page holds: its recovery phrase, or the error text ("E_LOCKED" when none). */
export async function heldPhrase(w) {
  const r = await w.page.evaluate(() => vltrWallet.mnemonic());
  return r.ok ? r.value : r.error;
}

/** The words of the list element `id`. */
export function listWords(w, id) {
  return w.page.locator(`#${id} li`).allTextContents();
}

/** Starts recording every text the element `id` shows; the returned function gives the texts so far. */
export async function recordTexts(w, id) {
  await w.page.evaluate((id) => {
    const e = document.getElementById(id);
    const seen = (window.__texts ??= {})[id] = [e.textContent];
    new MutationObserver(() => {
      if (seen.at(-1) !== e.textContent) seen.push(e.textContent);
    }).observe(e, { childList: true, characterData: true, subtree: true });
  }, id);
  return () => w.page.evaluate((id) => window.__texts[id], id);
}
