// The same unlocks as the window's bench page, in Node's engine: a fresh process loads the module through
// its loader (tests/support/vltr-module.js; VLTR_WASM names the build), unlocks the keystore file several
// times (the first after the same typing time as the page) and prints the report the page would send, as
// JSON.
//   node node_unlock.mjs KEYSTORE PASSWORD UNLOCKS
import { readFileSync } from 'node:fs';
import { loadVltrWallet } from '../../tests/support/vltr-module.js';

const [keystorePath, password, unlocks] = process.argv.slice(2);
const keystore = readFileSync(keystorePath, 'utf8');
const wallet = await loadVltrWallet();
const report = { unlocks: [] };
await new Promise((resolve) => setTimeout(resolve, 2000));
for (let i = 0; i < Number(unlocks); i++) {
  const start = performance.now();
  const result = wallet.importKeystore(keystore, password);
  report.unlocks.push(performance.now() - start);
  if (!result.ok) throw new Error(`unlock: ${JSON.stringify(result)}`);
  report.address = result.value.address;
  wallet.lock();
}
console.log(JSON.stringify(report));
