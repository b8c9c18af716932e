// A test signer written from the key and transaction formats directly on @noble/post-quantum,
// @noble/hashes and @ethereumjs/rlp. It shares no code with the devnet, so the devnet's decoder
// and checks are tested against an encoder of their own.
import { RLP } from '@ethereumjs/rlp';
import { sha256 } from '@noble/hashes/sha2.js';
import { keccak_256, shake256 } from '@noble/hashes/sha3.js';
import { ml_dsa87 } from '@noble/post-quantum/ml-dsa.js';

export const DESCRIPTOR = Uint8Array.of(1, 0, 0);
export const CONTEXT = Uint8Array.of(0x5a, 0x49, 0x44, 0x45, 0x01, 0x01, 0x00, 0x00); // "ZIDE" 01 + descriptor

const hex = (b) => Buffer.from(b).toString('hex');
const cat = (...parts) => Uint8Array.from(Buffer.concat(parts.map((p) => Buffer.from(p))));

/** Big-endian without leading zero bytes; zero is no bytes. */
export function int(n) {
  n = BigInt(n);
  if (n === 0n) return new Uint8Array(0);
  const h = n.toString(16);
  return Uint8Array.from(Buffer.from(h.length % 2 ? '0' + h : h, 'hex'));
}

export function addressOf(publicKey, descriptor = DESCRIPTOR) {
  return 'Q' + hex(shake256(cat(descriptor, publicKey), { dkLen: 64 }));
}

/** A wallet from a 48-byte seed filled with `fill`: key seed = SHA-256(seed), ML-DSA-87 key generation. */
export function makeWallet(fill) {
  const seed = new Uint8Array(48).fill(fill);
  const { publicKey, secretKey } = ml_dsa87.keygen(sha256(seed));
  return { publicKey, secretKey, address: addressOf(publicKey) };
}

/**
 * Signs a type-2 transaction. `req`: chainId, nonce, tip, feeCap, gas, to (address text), value,
 * data (bytes). `opts` breaks things on purpose: context, descriptor, signature (override),
 * tamper (a function changing the 13 items after signing), extraParams.
 */
export function signTx(wallet, req, opts = {}) {
  const descriptor = opts.descriptor ?? DESCRIPTOR;
  const extra = opts.extraParams ?? new Uint8Array(0);
  const to = Uint8Array.from(Buffer.from(req.to.slice(1), 'hex'));
  const unsigned = [
    int(req.chainId), int(req.nonce), int(req.tip), int(req.feeCap), int(req.gas),
    to, int(req.value), req.data ?? new Uint8Array(0), [], descriptor, extra,
  ];
  const signingHash = keccak_256(cat([2], RLP.encode(unsigned)));
  const signature = opts.signature ?? ml_dsa87.sign(signingHash, wallet.secretKey, { context: opts.context ?? CONTEXT });
  let items = [...unsigned, signature, wallet.publicKey];
  if (opts.tamper) items = opts.tamper(items);
  const rawBytes = cat([2], RLP.encode(items));
  return { raw: '0x' + hex(rawBytes), hash: '0x' + hex(keccak_256(rawBytes)), signingHash };
}

/** Call data: the 4-byte selector of `signature` and 64-byte words. */
export function callData(signature, ...words) {
  const sel = keccak_256(new TextEncoder().encode(signature)).slice(0, 4);
  return cat(sel, ...words);
}

export function uintWord(n) {
  return Uint8Array.from(Buffer.from(BigInt(n).toString(16).padStart(128, '0'), 'hex'));
}

export function addressWord(address) {
  return Uint8Array.from(Buffer.from(address.slice(1), 'hex'));
}

/**
 * `vltrWallet` of the real signing module (vltr.wasm through its loader), or a skip reason when the
 * module is not built.
 */
export { loadVltrWallet, moduleMissing } from '../../../tests/support/vltr-module.js';
