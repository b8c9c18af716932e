// The key layer, native and wasm builds alike, against independent implementations: ML-DSA-87 and
// SHAKE-256/Keccak-256/SHA-256 from the @noble packages.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { ml_dsa87 } from '@noble/post-quantum/ml-dsa.js';
import { keccak_256, shake256 } from '@noble/hashes/sha3.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, hexToBytes } from '@noble/hashes/utils.js';
import { runWasiCommand } from '../support/wasi-command.js';

const root = new URL('../../', import.meta.url).pathname;
const nativeKat = `${root}build/native/tests/kat/kat`;
const wasmKat = `${root}build/wasm/tests/kat/kat.wasm`;

function runNative(args) {
  return execFileSync(nativeKat, args, { encoding: 'utf8' }).trim();
}

function runWasm(args) {
  const { code, output } = runWasiCommand(wasmKat, args);
  assert.equal(code, 0, `wasm kat ${args[0]} exited with ${code}`);
  return output;
}

const builds = [
  ['native', runNative],
  ['wasm', runWasm],
];

const seeds = ['00', '5a', 'ff'].map((b, i) =>
  bytesToHex(Uint8Array.from({ length: 48 }, (_, j) => (parseInt(b, 16) + i * j) & 0xff)),
);
const descriptor = Uint8Array.of(1, 0, 0);
const context = Uint8Array.of(0x5a, 0x49, 0x44, 0x45, 0x01, ...descriptor);

// The checksum address by its definition, written here independently of the module.
function checksumAddress(address) {
  const digits = bytesToHex(address);
  const digest = shake256(new TextEncoder().encode(digits), { dkLen: 64 });
  let text = 'Q';
  for (let i = 0; i < digits.length; i++) {
    const nibble = i % 2 === 0 ? digest[i >> 1] >> 4 : digest[i >> 1] & 15;
    text += /[a-f]/.test(digits[i]) && nibble >= 8 ? digits[i].toUpperCase() : digits[i];
  }
  return text;
}

function expectedWallet(seedHex) {
  const keySeed = sha256(hexToBytes(seedHex));
  const { publicKey, secretKey } = ml_dsa87.keygen(keySeed);
  const address = shake256(new Uint8Array([...descriptor, ...publicKey]), { dkLen: 64 });
  return {
    keySeed: bytesToHex(keySeed),
    publicKey: bytesToHex(publicKey),
    secretKey: bytesToHex(secretKey),
    address: checksumAddress(address),
  };
}

for (const [name, run] of builds) {
  test(`${name}: key pair and address from a fixed seed match the oracle`, () => {
    for (const seed of seeds) {
      assert.deepEqual(JSON.parse(run(['wallet', seed])), expectedWallet(seed));
    }
  });

  test(`${name}: signatures verify under the signing context with the oracle`, () => {
    const seed = seeds[1];
    const { publicKey } = expectedWallet(seed);
    for (const message of ['', 'ab'.repeat(32), '00'.repeat(1000)]) {
      const signature = run(['sign', seed, message]);
      assert.equal(signature.length, 4627 * 2);
      assert.ok(ml_dsa87.verify(hexToBytes(signature), hexToBytes(message), hexToBytes(publicKey), { context }));
      assert.ok(!ml_dsa87.verify(hexToBytes(signature), hexToBytes(message), hexToBytes(publicKey)));
    }
  });

  test(`${name}: with a given rnd the signature is the oracle's, byte for byte`, () => {
    const seed = seeds[2];
    const { secretKey } = expectedWallet(seed);
    const message = hexToBytes('11'.repeat(32));
    for (const rnd of ['00'.repeat(32), '7f'.repeat(32)]) {
      // M′ = 0, |context|, context, message: the pure form the module signs.
      const prefixed = new Uint8Array([0, context.length, ...context, ...message]);
      assert.equal(prefixed.length, 42);
      const expected = ml_dsa87.internal.sign(prefixed, hexToBytes(secretKey), { extraEntropy: hexToBytes(rnd) });
      assert.equal(run(['sign', seed, bytesToHex(message), rnd]), bytesToHex(expected));
    }
  });

  test(`${name}: the oracle's signatures verify here, and tampered ones do not`, () => {
    const { publicKey, secretKey } = ml_dsa87.keygen(new Uint8Array(32).fill(3));
    const message = hexToBytes('c0ffee');
    const signature = ml_dsa87.sign(message, secretKey, { context });
    const args = [bytesToHex(publicKey), bytesToHex(context), bytesToHex(message)];
    assert.equal(run(['verify', ...args, bytesToHex(signature)]), 'true');
    signature[100] ^= 1;
    assert.equal(run(['verify', ...args, bytesToHex(signature)]), 'false');
  });

  test(`${name}: hashes match the oracle across block boundaries`, () => {
    for (const length of [0, 1, 55, 64, 135, 136, 137, 272, 1000]) {
      const data = Uint8Array.from({ length }, (_, i) => (i * 7 + length) & 0xff);
      const hex = bytesToHex(data);
      assert.equal(run(['keccak256', hex]), bytesToHex(keccak_256(data)), `keccak256 of ${length} bytes`);
      assert.equal(run(['sha256', hex]), bytesToHex(sha256(data)), `sha256 of ${length} bytes`);
      assert.equal(run(['shake256', '200', hex]), bytesToHex(shake256(data, { dkLen: 200 })), `shake256 of ${length}`);
    }
  });
}
