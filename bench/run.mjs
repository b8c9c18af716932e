// Sets the signing module's costly operations side by side in one run: the wasm build (under Node's WASI)
// against the native build of the same code and against the JavaScript peers (hash-wasm's Argon2id,
// @noble/post-quantum's ML-DSA-87); prints a table with ratios and whether the module's goals are met.
// Every implementation must reproduce the same check value, which shows that all did the same work.
//
//   node --no-warnings --expose-gc bench/run.mjs --native <native build dir> --wasm <wasm build dir> [--module <vltr.wasm>]
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { parseArgs } from 'node:util';
import { brotliCompressSync, constants as zlib } from 'node:zlib';
import { argon2id } from 'hash-wasm';
import { ml_dsa87 } from '@noble/post-quantum/ml-dsa.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex } from '@noble/hashes/utils.js';
import { runWasiCommand } from '../tests/support/wasi-command.js';

const root = new URL('../', import.meta.url).pathname;
const { values: options } = parseArgs({
  options: {
    native: { type: 'string', default: `${root}build/bench-native` },
    wasm: { type: 'string', default: `${root}build/bench-wasm` },
    module: { type: 'string', default: `${root}build/wasm/vltr.wasm` },
  },
});
const nativeProgram = `${options.native}/bench/signer_timings`;
const wasmProgram = `${options.wasm}/bench/signer_timings.wasm`;

// The inputs signer_timings uses: byte j of the i-th 32-byte value is (i * 31 + j * 7 + tag) mod 256.
const fixedValue = (i, tag) => Uint8Array.from({ length: 32 }, (_, j) => (i * 31 + j * 7 + tag) & 0xff);
const SEED = 1, DIGEST = 2, RND = 3, SALT = 4;
const signingContext = Uint8Array.of(0x5a, 0x49, 0x44, 0x45, 0x01, 0x01, 0x00, 0x00);
const password = 'correct horse battery staple';

// Each round runs every implementation once, one after another, so that a change in the machine's load
// falls on all of them alike; each native and wasm run is a fresh process or instance with fresh memory.
const operations = [
  { name: 'ML-DSA-87 key generation', rounds: 7, args: ['keygen', '20'], peer: 'noble', peerRun: nobleKeygen },
  { name: 'ML-DSA-87 signing', rounds: 7, args: ['sign', '20'], peer: 'noble', peerRun: nobleSign },
  argon2Operation('Argon2id standard (t 4, m 64 MiB)', 4, 65536, 9),
  argon2Operation('Argon2id strong (t 8, m 256 MiB)', 8, 262144, 5),
];

function argon2Operation(name, passes, memoryKib, rounds) {
  const args = ['argon2id', `${passes}`, `${memoryKib}`, '1'];
  return { name, rounds, args, peer: 'hash-wasm', peerRun: () => hashWasmArgon2id(passes, memoryKib) };
}

function nobleKeygen(count) {
  let publicKey;
  return timeEach(count, () => {
    for (let i = 0; i < count; i++) publicKey = ml_dsa87.keygen(fixedValue(i, SEED)).publicKey;
    return sha256(publicKey);
  });
}

const nobleSecretKey = ml_dsa87.keygen(fixedValue(0, SEED)).secretKey;

function nobleSign(count) {
  return timeEach(count, () => {
    const signatures = new Uint8Array(count * ml_dsa87.lengths.signature);
    for (let i = 0; i < count; i++) {
      const signing = { context: signingContext, extraEntropy: fixedValue(i, RND) };
      signatures.set(ml_dsa87.sign(fixedValue(i, DIGEST), nobleSecretKey, signing), i * ml_dsa87.lengths.signature);
    }
    return sha256(signatures);
  });
}

async function hashWasmArgon2id(passes, memoryKib) {
  const start = performance.now();
  const key = await argon2id({
    password,
    salt: fixedValue(0, SALT),
    iterations: passes,
    memorySize: memoryKib,
    parallelism: 1,
    hashLength: 32,
    outputType: 'binary',
  });
  return { ms: performance.now() - start, check: bytesToHex(key) };
}

function timeEach(count, work) {
  const start = performance.now();
  const check = work();
  return { ms: (performance.now() - start) / count, check: bytesToHex(check) };
}

function runNative(args) {
  return JSON.parse(execFileSync(nativeProgram, args, { encoding: 'utf8' }));
}

function runWasm(args) {
  const { code, output } = runWasiCommand(wasmProgram, args);
  if (code !== 0) throw new Error(`signer_timings.wasm ${args.join(' ')} exited with ${code}`);
  // Hand the instance's memory back now, as an ended native process does (with --expose-gc).
  globalThis.gc?.();
  return JSON.parse(output);
}

async function measure(operation) {
  const times = { native: [], wasm: [], peer: [] };
  const checks = new Set();
  for (let round = 0; round < operation.rounds; round++) {
    const results = {
      native: runNative(operation.args),
      wasm: runWasm(operation.args),
      peer: await operation.peerRun(Number(operation.args[1])),
    };
    for (const [who, { ms, check }] of Object.entries(results)) {
      times[who].push(ms);
      checks.add(check);
    }
    if (checks.size !== 1) {
      throw new Error(`${operation.name}: the implementations disagree: ${JSON.stringify(results)}`);
    }
  }
  return { peer: operation.peer, native: median(times.native), wasm: median(times.wasm), peerMs: median(times.peer) };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const formatMs = (ms) => (ms < 10 ? ms.toFixed(3) : ms.toFixed(1));
const formatRatio = (ratio) => `${ratio.toFixed(2)}x`;

function moduleSize(path) {
  if (!existsSync(path)) return null;
  const bytes = readFileSync(path);
  const compressed = brotliCompressSync(bytes, {
    params: { [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  });
  return { raw: bytes.length, brotli: compressed.length };
}

async function main() {
  for (const program of [nativeProgram, wasmProgram]) {
    if (!existsSync(program)) throw new Error(`${program} is missing: build it first (scripts/bench does)`);
  }
  console.log(`Node ${process.version}, ${cpus()[0].model}, load average ${loadavg()[0].toFixed(2)} at start`);
  console.log('Figures are medians of the runs, in milliseconds per operation.\n');

  const results = new Map();
  for (const operation of operations) results.set(operation.name, await measure(operation));

  const rows = [['operation', 'native', 'wasm', 'peer', 'peer ms', 'wasm/native', 'peer/wasm']];
  for (const [name, r] of results) {
    rows.push([name, formatMs(r.native), formatMs(r.wasm), r.peer, formatMs(r.peerMs),
      formatRatio(r.wasm / r.native), formatRatio(r.peerMs / r.wasm)]);
  }
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
  for (const row of rows) console.log(row.map((cell, column) => cell.padEnd(widths[column])).join('  '));

  const strong = results.get(operations[3].name);
  const signing = results.get(operations[1].name);
  const size = moduleSize(options.module);
  const goals = [
    ['Argon2id strong: wasm at most 1.1x native', strong.wasm / strong.native <= 1.1],
    ['ML-DSA-87 signing: wasm within 1.6x native', signing.wasm / signing.native <= 1.6],
    ['ML-DSA-87 signing: wasm at least 1.5x faster than noble', signing.peerMs / signing.wasm >= 1.5],
  ];
  console.log('');
  if (size) {
    console.log(`${options.module}: ${size.raw} bytes, ${size.brotli} bytes with Brotli (quality 11)`);
    goals.push(['vltr.wasm at most 200 KB', size.raw <= 200_000], ['vltr.wasm at most 90 KB with Brotli', size.brotli <= 90_000]);
  } else {
    console.log(`${options.module} is missing: its size goals are not measured`);
  }
  for (const [goal, met] of goals) console.log(`${met ? 'met    ' : 'NOT met'}  ${goal}`);
}

await main();
