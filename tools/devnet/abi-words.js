// The contract encoding in 64-byte words, only as far as the token contract needs it:
// selectors, unsigned integers, booleans, addresses and strings.
import { keccak_256 } from '@noble/hashes/sha3.js';
import { ADDRESS_BYTES, addressText } from './address.js';
import { bytesToInt, concat, wordBytes } from './hex.js';

export const WORD = 64;
export const SELECTOR_BYTES = 4;

/** The first 4 bytes of Keccak-256 of the signature text. */
export function selector(signature) {
  return keccak_256(new TextEncoder().encode(signature)).slice(0, SELECTOR_BYTES);
}

/** An unsigned integer below 2^512 as one word. */
export function uintWord(n) {
  return wordBytes(n, WORD);
}

export function boolWord(b) {
  return uintWord(b ? 1n : 0n);
}

/** A string as the only output: the offset word 64, the length word, the bytes padded to 64. */
export function stringOutput(text) {
  const bytes = new TextEncoder().encode(text);
  const padded = new Uint8Array(Math.ceil(bytes.length / WORD) * WORD);
  padded.set(bytes);
  return concat(uintWord(WORD), uintWord(bytes.length), padded);
}

/** Argument word i of call data (after the selector), or null when the data is too short. */
export function argWord(callData, i) {
  const start = SELECTOR_BYTES + i * WORD;
  return callData.length >= start + WORD ? callData.subarray(start, start + WORD) : null;
}

export function wordToUint(word) {
  return bytesToInt(word);
}

/** An address fills its whole word: no padding. */
export function wordToAddress(word) {
  return addressText(word.subarray(0, ADDRESS_BYTES));
}
