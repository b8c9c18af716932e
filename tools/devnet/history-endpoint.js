// GET "api/history?address=": the transaction history of one address, newest first,
// with the variants of the history knob (unsynced, failed and malformed entries, extra entries).
import { canonicalAddress, labelAddress } from './address.js';
import { applyEndpointKnob, sendJson } from './http-util.js';
import { quantity } from './hex.js';

export function historyEntry(r) {
  return { hash: r.hash, from: r.from, to: r.to, value: quantity(r.value), block: r.block, time: r.time, status: r.status };
}

const fakeHash = (n) => '0x' + n.toString(16).padStart(64, '0');

/** Entries that are not on the chain: one failed transaction, or entries the page must survive. */
function presetEntries(preset, address, head) {
  const other = labelAddress('devnet history knob');
  const base = { from: address, to: other, value: '0x1', block: head.number, time: head.timestamp };
  if (preset === 'failed') return [{ hash: fakeHash(0xfa11ed), ...base, status: 'failed' }];
  return [
    { ...base, status: 'success' }, // no hash
    { hash: fakeHash(0xbad1), ...base, value: 'lots', status: 'success' }, // value not a quantity
    { hash: 12345, ...base, status: 'success' }, // hash not a text
  ];
}

export async function serveHistory(req, res, url, devnet, headers) {
  const knob = devnet.knobs.history;
  if (await applyEndpointKnob(req, res, knob, headers)) return;
  const ledger = devnet.ledger;
  const address = canonicalAddress(url.searchParams.get('address'));
  if (address === null) {
    sendJson(res, 400, { error: 'address: not an address ("Q" and 128 hex digits)', txs: [], synced: true, indexedTo: ledger.head.number }, headers);
    return;
  }
  ledger.see(address);
  const txs = [
    ...(knob.entries ?? []),
    ...(knob.preset ? presetEntries(knob.preset, address, ledger.head) : []),
    ...ledger.history(address).map(historyEntry),
  ];
  const body = { txs, synced: knob.synced ?? true, indexedTo: ledger.head.number };
  if (knob.indexedTo === null) delete body.indexedTo;
  else if (knob.indexedTo !== undefined) body.indexedTo = knob.indexedTo;
  if (knob.omitTxs) delete body.txs;
  sendJson(res, knob.status ?? 200, body, headers);
}
