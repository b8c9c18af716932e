// Signed transactions of the transaction layer against independent implementations: the RLP decoder and
// encoder of @ethereumjs/rlp, Keccak-256 of @noble/hashes and ML-DSA-87 of @noble/post-quantum. The
// module's side is the tx_kat program (tests/tx/tx_kat.cpp), natively and, when built, in wasm32-wasi.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { RLP } from '@ethereumjs/rlp';
import { ml_dsa87 } from '@noble/post-quantum/ml-dsa.js';
import { keccak_256, shake256 } from '@noble/hashes/sha3.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, concatBytes, hexToBytes } from '@noble/hashes/utils.js';
import { CONTEXT, DESCRIPTOR, unsignedItems } from '../support/signed-tx.js';
import { runWasiCommand } from '../support/wasi-command.js';

const root = new URL('../../', import.meta.url).pathname;
const nativeKat = `${root}build/native/tests/tx/tx_kat`;
const wasmKat = `${root}build/wasm/tests/tx/tx_kat.wasm`;

function runNative(args) {
  try {
    return execFileSync(nativeKat, args, { encoding: 'utf8', maxBuffer: 1 << 24 }).trim();
  } catch (e) {
    if (e.status === 1) return e.stdout.trim(); // "error: …", the module's error text
    throw e;
  }
}

function runWasm(args) {
  const { code, output } = runWasiCommand(wasmKat, args);
  assert.ok(code === 0 || code === 1, `wasm tx_kat exited with ${code}`);
  return output;
}

const builds = [
  ['native', runNative, false],
  ['wasm', runWasm, existsSync(wasmKat) ? false : `${wasmKat} is not built`],
];

// ---- The wallet and the transaction format, written here from their definitions. ----

const seed = Uint8Array.from({ length: 48 }, (_, i) => (i * 11 + 5) & 0xff);
const { publicKey, secretKey } = ml_dsa87.keygen(sha256(seed));
const ownAddress = 'Q' + bytesToHex(shake256(concatBytes(DESCRIPTOR, publicKey), { dkLen: 64 }));
const recipient = 'Q' + bytesToHex(Uint8Array.from({ length: 64 }, (_, i) => (0xc0 + 3 * i) & 0xff));
const rndA = '5a'.repeat(32);
const rndB = bytesToHex(Uint8Array.from({ length: 32 }, (_, i) => i));

function signingHash(items11) {
  return keccak_256(concatBytes(Uint8Array.of(2), RLP.encode(items11)));
}

/** The signature ML-DSA-87 gives with this rnd: M′ = 0, |context|, context, message (the pure form). */
function expectedSignature(message, rnd) {
  const prefixed = concatBytes(Uint8Array.of(0, CONTEXT.length), CONTEXT, message);
  return ml_dsa87.internal.sign(prefixed, secretKey, { extraEntropy: hexToBytes(rnd) });
}

function wordOf(n) {
  return hexToBytes(BigInt(n).toString(16).padStart(128, '0'));
}

const transfer = {
  to: recipient, chainId: '0x137af', nonce: '0x7', tip: '0x3b9aca00', feeCap: '0x6fc23ac00', gas: '0x5208',
  value: '0xde0b6b3a7640000',
};
// A token transfer: selector a9059cbb, the recipient word and the amount word (64-byte words).
const tokenCall = {
  from: 'Q' + ownAddress.slice(1).toUpperCase(), to: recipient, chainId: '0x137af', nonce: '0x0', tip: '0x1',
  feeCap: '0x1', gas: '0x493e0', value: '0x0',
  data: '0x' + bytesToHex(concatBytes(hexToBytes('a9059cbb'), hexToBytes(recipient.slice(1)), wordOf(12345n))),
};
const ff = (digits) => '0x' + 'f'.repeat(digits);
const cases = [
  ['a coin transfer', 'transfer', transfer],
  ['a token transfer call', 'call', tokenCall],
  ['the largest quantities', 'transfer', { ...transfer, chainId: ff(64), nonce: ff(16), tip: ff(64), feeCap: ff(64), gas: ff(16), value: ff(64) }],
  // Single-byte integers (0x7f is its own encoding, 0x80 takes a header), a zero chain ID, and white space
  // around `to`, which is trimmed.
  ['one-byte integers', 'transfer', { ...transfer, to: `\u3000 ${recipient}\n`, chainId: '0x0', nonce: '0x7f', tip: '0x80', feeCap: '0X80', gas: '0x1', value: '0x1' }],
  ['a call with 49,152 bytes of data', 'call', { ...tokenCall, data: '0x' + 'ab'.repeat(49152), value: '0x5' }],
];

function expectSigned(run, kind, req, rnd) {
  const out = run([kind, bytesToHex(seed), rnd, JSON.stringify(req)]);
  assert.match(out, /^\{/, out.slice(0, 200));
  const { raw, hash } = JSON.parse(out);
  assert.match(raw, /^0x02[0-9a-f]+$/);
  const rawBytes = hexToBytes(raw.slice(2));
  assert.equal(rawBytes[0], 2, 'type byte');

  // The independent decoder finds 13 fields in their forms, and encodes them back to the same bytes.
  const items = RLP.decode(rawBytes.subarray(1));
  assert.ok(Array.isArray(items) && items.length === 13, 'a list of 13 fields');
  assert.deepEqual(RLP.encode(items), rawBytes.subarray(1), 'canonical RLP');
  items.forEach((item, i) => assert.equal(item instanceof Uint8Array, i !== 8, `form of field ${i + 1}`));
  const [chainId, nonce, tip, feeCap, gas, to, value, data, accessList, desc, extra, signature, pk] = items;
  const expected = unsignedItems(req);
  assert.deepEqual(chainId, expected[0], 'ChainID');
  assert.deepEqual(nonce, expected[1], 'Nonce');
  assert.deepEqual(tip, expected[2], 'GasTipCap');
  assert.deepEqual(feeCap, expected[3], 'GasFeeCap');
  assert.deepEqual(gas, expected[4], 'Gas');
  assert.equal(to.length, 64);
  assert.deepEqual(to, expected[5], 'To');
  assert.deepEqual(value, expected[6], 'Value');
  assert.deepEqual(data, expected[7], 'Data');
  assert.deepEqual(accessList, [], 'AccessList');
  assert.deepEqual(desc, DESCRIPTOR, 'Descriptor');
  assert.equal(extra.length, 0, 'ExtraParams');
  assert.equal(signature.length, 4627, 'Signature');
  assert.deepEqual(pk, publicKey, 'PublicKey');
  for (const int of [chainId, nonce, tip, feeCap, gas, value]) assert.ok(int.length === 0 || int[0] !== 0, 'no leading zero byte');

  // The signing hash recomputed from the request and from the decoded fields; the signature verifies
  // under the context and is the very one ML-DSA-87 gives with this rnd.
  const h = signingHash(expected);
  assert.deepEqual(signingHash(items.slice(0, 11)), h);
  assert.ok(ml_dsa87.verify(signature, h, publicKey, { context: CONTEXT }), 'signature verifies under the context');
  assert.ok(!ml_dsa87.verify(signature, h, publicKey), 'and not without it');
  assert.deepEqual(signature, expectedSignature(h, rnd));
  assert.equal(raw, '0x' + bytesToHex(concatBytes(Uint8Array.of(2), RLP.encode([...expected, signature, publicKey]))));

  // hash is Keccak-256 of the bytes raw spells.
  assert.equal(hash.length, 66);
  assert.equal(hash, '0x' + bytesToHex(keccak_256(rawBytes)));
  return { raw, hash, signingHash: bytesToHex(h) };
}

for (const [name, run, skip] of builds) {
  for (const [label, kind, req] of cases) {
    test(`${name}: ${label} decodes, hashes and verifies independently`, { skip }, () => {
      expectSigned(run, kind, req, rndA);
    });
  }

  test(`${name}: a fixed rnd gives a fixed raw; another rnd another raw over the same signing hash`, { skip }, () => {
    const first = expectSigned(run, 'transfer', transfer, rndA);
    const again = expectSigned(run, 'transfer', transfer, rndA);
    const other = expectSigned(run, 'transfer', transfer, rndB);
    assert.equal(again.raw, first.raw);
    assert.equal(again.hash, first.hash);
    assert.notEqual(other.raw, first.raw);
    assert.notEqual(other.hash, first.hash);
    assert.equal(other.signingHash, first.signingHash);
  });

  test(`${name}: reading errors come back as the module's texts`, { skip }, () => {
    const errors = [
      ['transfer', { ...transfer, value: '0x0' }, 'E_TX_PARAMS'],
      ['transfer', { ...transfer, nonce: '0x00' }, 'E_TX_PARAMS: nonce: hex number with leading zero digits'],
      ['transfer', { ...transfer, gas: { bigint: true } }, 'bad type'],
      ['transfer', { ...transfer, to: recipient.slice(0, 100) }, 'E_TO'],
      ['call', { ...tokenCall, from: recipient }, 'E_FROM'],
      ['call', { ...tokenCall, data: '0xabc' }, 'E_TX_PARAMS: data'],
      ['call', { ...tokenCall, data: '0x' + '00'.repeat(49153) }, 'E_DATA_BIG'],
    ];
    for (const [kind, req, text] of errors) {
      assert.equal(run([kind, bytesToHex(seed), rndA, JSON.stringify(req)]), `error: ${text}`);
    }
  });
}
