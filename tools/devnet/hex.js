// Hex texts as they cross page, module and node: quantities and data.
// The node writes quantities as "0x" + lower-case digits without leading zeros and data as two
// lower-case digits per byte; it reads both forms strictly, the way the module writes them.

const QUANTITY_RE = /^0[xX](0|[1-9a-fA-F][0-9a-fA-F]{0,63})$/;
const DATA_RE = /^0[xX]([0-9a-fA-F]{2})*$/;

export function isQuantity(text) {
  return typeof text === 'string' && QUANTITY_RE.test(text);
}

/** A hex quantity text to a bigint; null when the text is not one. */
export function readQuantity(text) {
  return isQuantity(text) ? BigInt('0x' + text.slice(2)) : null;
}

export function quantity(n) {
  return '0x' + BigInt(n).toString(16);
}

/** Hex data text to bytes; null when the text is not hex data. */
export function readData(text) {
  if (typeof text !== 'string' || !DATA_RE.test(text)) return null;
  return Uint8Array.from(Buffer.from(text.slice(2), 'hex'));
}

export function data(bytes) {
  return '0x' + Buffer.from(bytes).toString('hex');
}

export function toHex(bytes) {
  return Buffer.from(bytes).toString('hex');
}

/** Big-endian bytes of an unsigned integer, no leading zero bytes (zero is no bytes): the RLP form. */
export function intBytes(n) {
  if (n === 0n) return new Uint8Array(0);
  let h = n.toString(16);
  if (h.length % 2) h = '0' + h;
  return Uint8Array.from(Buffer.from(h, 'hex'));
}

export function bytesToInt(bytes) {
  return bytes.length === 0 ? 0n : BigInt('0x' + toHex(bytes));
}

/** A fixed-width big-endian word (the ABI's 64-byte word, a 32-byte hash). */
export function wordBytes(n, width) {
  const h = BigInt(n).toString(16);
  if (h.length > width * 2) throw new RangeError(`value does not fit in ${width} bytes`);
  return Uint8Array.from(Buffer.from(h.padStart(width * 2, '0'), 'hex'));
}

export function concat(...parts) {
  return Uint8Array.from(Buffer.concat(parts.map((p) => Buffer.from(p))));
}

export function equalBytes(a, b) {
  return Buffer.from(a).equals(Buffer.from(b));
}
