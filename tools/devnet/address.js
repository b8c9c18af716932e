// Addresses: 64 bytes, the first 64 bytes of SHAKE-256 over the 3-byte descriptor
// followed by the 2,592-byte public key; written "Q" + 128 hex digits.
import { shake256 } from '@noble/hashes/sha3.js';
import { concat, toHex } from './hex.js';

export const ADDRESS_BYTES = 64;
export const ML_DSA_87_DESCRIPTOR = Uint8Array.of(0x01, 0x00, 0x00);
const ADDRESS_RE = /^Q[0-9a-fA-F]{128}$/;

export function deriveAddress(descriptor, publicKey) {
  return shake256(concat(descriptor, publicKey), { dkLen: ADDRESS_BYTES });
}

export function isAddressText(text) {
  return typeof text === 'string' && ADDRESS_RE.test(text);
}

/** The node's own form of an address, and the key it files accounts under: "Q" + lower-case digits. */
export function addressText(bytes) {
  return 'Q' + toHex(bytes);
}

/** Address text (either letter case) to its canonical text; null when it is not an address text. */
export function canonicalAddress(text) {
  return isAddressText(text) ? 'Q' + text.slice(1).toLowerCase() : null;
}

export function addressBytes(text) {
  return Uint8Array.from(Buffer.from(text.slice(1), 'hex'));
}

/** A fixed, recognisable address derived from a label (faucet, sample token). */
export function labelAddress(label) {
  return addressText(shake256(new TextEncoder().encode(label), { dkLen: ADDRESS_BYTES }));
}
