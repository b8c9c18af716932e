// Signed transactions: decoding the type-2 transaction with its 13 fields, the
// signing hash, the ML-DSA-87 check under the signing context and the sender.
// Built on independent libraries only: @ethereumjs/rlp, @noble/hashes, @noble/post-quantum.
import { RLP } from '@ethereumjs/rlp';
import { keccak_256 } from '@noble/hashes/sha3.js';
import { ml_dsa87 } from '@noble/post-quantum/ml-dsa.js';
import { ADDRESS_BYTES, ML_DSA_87_DESCRIPTOR, addressText, deriveAddress } from './address.js';
import { bytesToInt, concat, data as hexData, equalBytes, readData } from './hex.js';
import { refused } from './rpc-error.js';

export const TX_TYPE = 0x02;
export const SIGNATURE_BYTES = 4627;
export const PUBLIC_KEY_BYTES = 2592;
const FIELD_COUNT = 13;
/** Fields 1 to 11: what the signing hash covers. */
const SIGNED_FIELD_COUNT = 11;
const ZIDE = Uint8Array.of(0x5a, 0x49, 0x44, 0x45);

/** "ZIDE", 0x01, then the 3 descriptor bytes. */
export function signingContext(descriptor) {
  return concat(ZIDE, Uint8Array.of(0x01), descriptor);
}

/** Keccak-256 of the type byte and the RLP list of the first 11 fields. */
export function signingHash(items) {
  return keccak_256(concat(Uint8Array.of(TX_TYPE), RLP.encode(items.slice(0, SIGNED_FIELD_COUNT))));
}

function bytesField(item, name) {
  if (!(item instanceof Uint8Array)) throw refused(`invalid transaction: ${name} is not a byte string`);
  return item;
}

/** An RLP integer: big-endian, no leading zero byte, at most `maxBytes` long. */
function intField(item, name, maxBytes) {
  const b = bytesField(item, name);
  if (b.length > maxBytes) throw refused(`invalid transaction: ${name} exceeds ${maxBytes * 8} bits`);
  if (b.length > 0 && b[0] === 0) throw refused(`invalid transaction: ${name} has leading zero bytes`);
  return bytesToInt(b);
}

function accessListField(item) {
  if (!Array.isArray(item)) throw refused('invalid transaction: access list is not a list');
  for (const tuple of item) {
    const ok =
      Array.isArray(tuple) &&
      tuple.length === 2 &&
      tuple[0] instanceof Uint8Array &&
      tuple[0].length === ADDRESS_BYTES &&
      Array.isArray(tuple[1]) &&
      tuple[1].every((k) => k instanceof Uint8Array && k.length === 32);
    if (!ok) throw refused('invalid transaction: malformed access list entry');
  }
  return item;
}

/**
 * Raw transaction text ("0x" + hex) to a decoded transaction. Checks the form only: the type byte,
 * the 13 fields and their forms and sizes. Throws a refusal (RpcError) otherwise.
 */
export function decodeTransaction(rawText) {
  const raw = readData(rawText);
  if (raw === null) throw refused('invalid transaction: not hex data');
  if (raw.length === 0) throw refused('invalid transaction: empty');
  if (raw[0] !== TX_TYPE) throw refused(`transaction type not supported: ${raw[0]}`);
  let items;
  try {
    items = RLP.decode(raw.subarray(1));
  } catch (e) {
    throw refused(`invalid transaction: rlp: ${e.message}`);
  }
  if (!Array.isArray(items) || items.length !== FIELD_COUNT) {
    throw refused(`invalid transaction: expected a list of ${FIELD_COUNT} fields`);
  }
  const [chainId, nonce, tip, feeCap, gas, to, value, data, accessList, descriptor, extra, sig, pk] = items;
  const toBytes = bytesField(to, 'to');
  if (toBytes.length === 0) throw refused('contract creation is not supported by this devnet');
  if (toBytes.length !== ADDRESS_BYTES) throw refused('invalid transaction: to is not a 64-byte address');
  const tx = {
    type: TX_TYPE,
    chainId: intField(chainId, 'chain id', 32),
    nonce: intField(nonce, 'nonce', 8),
    tip: intField(tip, 'max priority fee per gas', 32),
    feeCap: intField(feeCap, 'max fee per gas', 32),
    gas: intField(gas, 'gas', 8),
    to: addressText(toBytes),
    value: intField(value, 'value', 32),
    data: bytesField(data, 'data'),
    accessList: accessListField(accessList),
    descriptor: bytesField(descriptor, 'descriptor'),
    extraParams: bytesField(extra, 'extra params'),
    signature: bytesField(sig, 'signature'),
    publicKey: bytesField(pk, 'public key'),
    items,
    raw,
    hash: hexData(keccak_256(raw)),
  };
  if (!equalBytes(tx.descriptor, ML_DSA_87_DESCRIPTOR)) throw refused('invalid transaction: unsupported descriptor');
  if (tx.extraParams.length !== 0) throw refused('invalid transaction: extra params must be empty');
  if (tx.signature.length !== SIGNATURE_BYTES) {
    throw refused(`invalid transaction: wrong size for ml-dsa-87 signature: got ${tx.signature.length}, want ${SIGNATURE_BYTES}`);
  }
  if (tx.publicKey.length !== PUBLIC_KEY_BYTES) {
    throw refused(`invalid transaction: wrong size for ml-dsa-87 publickey: got ${tx.publicKey.length}, want ${PUBLIC_KEY_BYTES}`);
  }
  return tx;
}

/** The ML-DSA-87 signature over the signing hash, under the signing context of the tx's descriptor. */
export function signatureValid(tx) {
  try {
    return ml_dsa87.verify(tx.signature, signingHash(tx.items), tx.publicKey, {
      context: signingContext(tx.descriptor),
    });
  } catch {
    return false;
  }
}

/**
 * Decodes and authenticates a raw transaction for the chain `chainId`: form, chain ID, signature.
 * Returns the transaction with its sender (`from`). Throws a refusal otherwise.
 */
export function readSignedTransaction(rawText, chainId) {
  const tx = decodeTransaction(rawText);
  if (tx.chainId !== BigInt(chainId)) {
    throw refused(`invalid chain id: have ${tx.chainId} want ${chainId}`);
  }
  if (!signatureValid(tx)) throw refused('invalid sender: signature verification failed');
  tx.from = addressText(deriveAddress(tx.descriptor, tx.publicKey));
  return tx;
}
