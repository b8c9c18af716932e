// Checks a signed transaction of the module against independent implementations: the RLP decoder and
// encoder of @ethereumjs/rlp, Keccak-256 of @noble/hashes and ML-DSA-87 of @noble/post-quantum.
import assert from 'node:assert/strict';
import { RLP } from '@ethereumjs/rlp';
import { keccak_256 } from '@noble/hashes/sha3.js';
import { concatBytes, hexToBytes } from '@noble/hashes/utils.js';
import { ml_dsa87 } from '@noble/post-quantum/ml-dsa.js';

export const DESCRIPTOR = Uint8Array.of(1, 0, 0);
export const CONTEXT = Uint8Array.of(0x5a, 0x49, 0x44, 0x45, 0x01, ...DESCRIPTOR); // "ZIDE", 0x01, descriptor

/** An RLP integer: big-endian without leading zero bytes; zero is no bytes. */
export function intBytes(n) {
  n = BigInt(n);
  if (n === 0n) return new Uint8Array(0);
  const h = n.toString(16);
  return hexToBytes(h.length % 2 ? '0' + h : h);
}

function dataBytes(text) {
  return text === undefined || text === null || text === '' || text === '0x' ? new Uint8Array(0) : hexToBytes(text.slice(2));
}

/** The 11 items of the signing hash, from the request alone. */
export function unsignedItems(req) {
  return [
    intBytes(req.chainId), intBytes(req.nonce), intBytes(req.tip), intBytes(req.feeCap), intBytes(req.gas),
    hexToBytes(req.to.trim().slice(1)), intBytes(req.value), dataBytes(req.data), [], DESCRIPTOR, new Uint8Array(0),
  ];
}

/** `signed` ({raw, hash}) is the request signed by the key `publicKey`; returns the decoded signature. */
export function verifySigned(signed, req, publicKey) {
  const rawBytes = hexToBytes(signed.raw.slice(2));
  assert.equal(rawBytes[0], 2, 'type byte');
  const items = RLP.decode(rawBytes.subarray(1));
  assert.equal(items.length, 13);
  assert.deepEqual(RLP.encode(items), rawBytes.subarray(1), 'canonical RLP');
  const expected = unsignedItems(req);
  assert.deepEqual(items.slice(0, 11), expected, 'the 11 signed fields');
  const [signature, pk] = items.slice(11);
  assert.deepEqual(pk, publicKey, 'public key');
  const signingHash = keccak_256(concatBytes(Uint8Array.of(2), RLP.encode(expected)));
  assert.ok(ml_dsa87.verify(signature, signingHash, publicKey, { context: CONTEXT }), 'verifies under the context');
  assert.equal(signed.hash, '0x' + Buffer.from(keccak_256(rawBytes)).toString('hex'), 'hash of raw');
  return signature;
}
