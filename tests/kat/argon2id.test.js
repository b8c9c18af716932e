// Argon2id of the wasm build, whose memory is filled by our own SIMD block function, against the native
// build (the reference block function, itself held to libargon2 by the unit tests) and against hash-wasm's
// Argon2id, byte for byte, over a table of settings.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { argon2id } from 'hash-wasm';
import { bytesToHex } from '@noble/hashes/utils.js';
import { runWasiCommand } from '../support/wasi-command.js';

const root = new URL('../../', import.meta.url).pathname;
const nativeKat = `${root}build/native/tests/kat/kat`;
const wasmKat = `${root}build/wasm/tests/kat/kat.wasm`;

const pattern = (length, seed) => Uint8Array.from({ length }, (_, i) => (i * 41 + seed) & 0xff);

// t, m (KiB), p, output bytes, password bytes, salt bytes. Memory sizes that are not a multiple of 4 blocks
// per lane are rounded down; a segment of more than 128 blocks needs a second block of data-independent
// addresses; the keystore's standard setting is the one that matters most.
const cases = [
  [1, 8, 1, 32, 13, 16],
  [2, 9, 1, 4, 1, 9],
  [3, 31, 1, 64, 64, 32],
  [1, 16, 2, 33, 129, 31],
  [2, 24, 3, 128, 13, 16],
  [3, 100, 4, 65, 64, 32],
  [2, 33, 4, 31, 1, 8],
  [1, 1024, 1, 32, 20, 32],
  [2, 2048, 2, 32, 20, 32],
  [2, 1200, 3, 16, 5, 12],
  [4, 65536, 1, 32, 28, 32],
];
// An empty password, salts shorter than 8 bytes (keystores written elsewhere may hold them) and memory below
// 8 KiB per lane (raised to that, while the initial hash keeps the given m): hash-wasm refuses them.
const casesHashWasmRefuses = [
  [1, 1, 1, 32, 13, 16],
  [2, 12, 2, 32, 13, 16],
  [1, 8, 1, 32, 0, 16],
  [2, 2048, 1, 32, 0, 32],
  [1, 16, 1, 32, 13, 0],
  [2, 64, 2, 32, 13, 1],
  [3, 300, 1, 32, 13, 7],
];

const label = ([t, m, p, out, pwd, salt]) => `t ${t}, m ${m}, p ${p}, out ${out}, password ${pwd}, salt ${salt}`;

function katArguments([t, m, p, out, passwordLength, saltLength]) {
  const password = bytesToHex(pattern(passwordLength, 3));
  const salt = bytesToHex(pattern(saltLength, 7));
  return ['argon2id', `${t}`, `${m}`, `${p}`, `${out}`, password, salt];
}

function nativeKey(setting) {
  return execFileSync(nativeKat, katArguments(setting), { encoding: 'utf8' }).trim();
}

function wasmKey(setting) {
  const { code, output } = runWasiCommand(wasmKat, katArguments(setting));
  assert.equal(code, 0, `wasm kat argon2id exited with ${code} for ${label(setting)}`);
  return output;
}

test('wasm: Argon2id equals hash-wasm and the native build for every setting', async () => {
  for (const setting of cases) {
    const [t, m, p, out, passwordLength, saltLength] = setting;
    const expected = await argon2id({
      password: pattern(passwordLength, 3),
      salt: pattern(saltLength, 7),
      iterations: t,
      memorySize: m,
      parallelism: p,
      hashLength: out,
      outputType: 'hex',
    });
    assert.equal(wasmKey(setting), expected, `wasm, ${label(setting)}`);
    assert.equal(nativeKey(setting), expected, `native, ${label(setting)}`);
  }
});

test('wasm: Argon2id in the settings hash-wasm refuses equals the native build', () => {
  for (const setting of casesHashWasmRefuses) assert.equal(wasmKey(setting), nativeKey(setting), label(setting));
});

// The memory holds password-derived blocks; what is left of the module's memory after a run must not.
test('wasm: the Argon2id memory is overwritten before it is released', () => {
  const memoryKib = 4096;
  const { code, memory } = runWasiCommand(wasmKat, katArguments([1, memoryKib, 1, 32, 13, 16]));
  assert.equal(code, 0);
  assert.ok(memory.length > memoryKib * 1024);
  const nonZero = memory.reduce((count, byte) => count + (byte !== 0), 0);
  assert.ok(nonZero < 64 * 1024, `${nonZero} bytes of the module's memory are not zero`);
});
