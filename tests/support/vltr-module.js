// Loads the signing module the way the page does: the real loader script (src/signer/loader/vltr-loader.js)
// and the real vltr.wasm. The loader is a classic script that defines the global VltrLoader, so it is run
// as a script in this context (vm.runInThisContext), exactly as its text stands. Node's global object is
// not an event target as a page's window is; it is given addEventListener and dispatchEvent here.
import { existsSync, readFileSync } from 'node:fs';
import vm from 'node:vm';

const root = new URL('../../', import.meta.url).pathname;
export const loaderPath = `${root}src/signer/loader/vltr-loader.js`;
// VLTR_WASM names another build of the module (a developer's own build tree).
export const wasmPath = process.env.VLTR_WASM ?? `${root}build/wasm/vltr.wasm`;
export const moduleMissing = existsSync(wasmPath) ? false : `${wasmPath} is not built`;

function giveGlobalEvents() {
  if (typeof globalThis.dispatchEvent === 'function') return;
  const target = new EventTarget();
  globalThis.addEventListener = target.addEventListener.bind(target);
  globalThis.removeEventListener = target.removeEventListener.bind(target);
  globalThis.dispatchEvent = target.dispatchEvent.bind(target);
}

/**
 * A fresh module instance: `wallet` is the `vltrWallet` it set, `memory` its memory (for looking at what
 * it holds), `readyEvents` how many "vltr-wallet-ready" events its start dispatched.
 */
export async function loadModule() {
  giveGlobalEvents();
  if (typeof globalThis.VltrLoader !== 'function') {
    vm.runInThisContext(readFileSync(loaderPath, 'utf8'), { filename: loaderPath });
  }
  const loader = new globalThis.VltrLoader();
  const { instance } = await WebAssembly.instantiate(readFileSync(wasmPath), loader.importObject);
  let readyEvents = 0;
  let walletAtReady = null;
  const onReady = () => {
    readyEvents++;
    walletAtReady = globalThis.vltrWallet;
  };
  globalThis.addEventListener('vltr-wallet-ready', onReady);
  try {
    loader.run(instance);
  } finally {
    globalThis.removeEventListener('vltr-wallet-ready', onReady);
  }
  return { wallet: globalThis.vltrWallet, walletAtReady, memory: instance.exports.memory, readyEvents, instance };
}

/** `vltrWallet` of a fresh module instance. */
export async function loadVltrWallet() {
  return (await loadModule()).wallet;
}
