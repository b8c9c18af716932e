// Starts the signing module as the wallet page does: listener first, then fetch "vltr.wasm", streaming
// instantiation from a copy of the response, and on a type error (a media type other than
// application/wasm) instantiation from the bytes of the same response. The answers of a few calls are
// left in `window.moduleCheck` for the test.
'use strict';

const moduleCheck = { events: 0 };
window.moduleCheck = moduleCheck;

window.addEventListener('vltr-wallet-ready', () => {
  moduleCheck.events++;
  const W = window.vltrWallet;
  const created = W.create();
  const to = 'Q' + 'c3'.repeat(64);
  moduleCheck.answers = {
    created,
    valid: W.validAddress('  ' + created.value.address + ' '),
    invalid: W.validAddress(5),
    planck: W.toPlanck('1,5'),
    signed: W.signTransfer({ to, chainId: '0x137af', nonce: '0x0', tip: '0x1', feeCap: '0x2', gas: '0x5208', value: '0x1' }),
    bigint: W.toPlanck(1n),
  };
});

(async () => {
  const loader = new VltrLoader();
  const response = await fetch('vltr.wasm');
  if (!response.ok) throw new Error('HTTP ' + response.status);
  let instance;
  try {
    ({ instance } = await WebAssembly.instantiateStreaming(response.clone(), loader.importObject));
    moduleCheck.path = 'streaming';
  } catch (e) {
    if (!(e instanceof TypeError)) throw e;
    ({ instance } = await WebAssembly.instantiate(await response.arrayBuffer(), loader.importObject));
    moduleCheck.path = 'bytes';
  }
  loader.run(instance);
})().catch((e) => {
  moduleCheck.failure = String(e && e.message);
});
