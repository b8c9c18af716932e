// The strong unlock (Argon2id with 256 MiB and 8 passes) in the window's engine beside the native build
// and Node's engine, with the same module and loader: the window is veltranoma-wallet-unlock (the shell
// of veltranoma-wallet around bench/unlock/page, which unlocks the keystore it reads through the shell),
// Node runs bench/unlock/node_unlock.mjs in a fresh process, the native build times Argon2id alone
// (signer_timings; the rest of an unlock, GCM over 48 bytes and a key pair, is well under a millisecond).
// The first unlock of a fresh page or process, 2 s after the module is loaded (a person typing the
// password), is the one a user waits for; the later ones run warm. Each round runs all three, so that a
// change in the machine's load falls on each alike. Figures only.
//
//   xvfb-run -a node bench/unlock.mjs --window <program> --native <signer_timings> --wasm <vltr.wasm> [--rounds N]
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { createDesktopSession, endProgram } from './startup/desktop_session.mjs';

const root = new URL('../', import.meta.url).pathname;
const { values: options } = parseArgs({
  options: {
    window: { type: 'string', default: `${root}build/bench-release/bench/unlock/veltranoma-wallet-unlock` },
    native: { type: 'string', default: `${root}build/bench-native/bench/signer_timings` },
    wasm: { type: 'string', default: `${root}build/bench-wasm/vltr.wasm` },
    rounds: { type: 'string', default: '5' },
  },
});
const rounds = Number(options.rounds);
if (!Number.isInteger(rounds) || rounds < 1) throw new Error(`--rounds must be a whole number: ${options.rounds}`);

const PASSWORD = 'strong unlock bench'; // the bench page unlocks with the same
const UNLOCKS = 3; // as many as the bench page runs
const GOAL = 1.15;
const REPORT_LIMIT_MS = 120_000;

// A keystore with the strong setting, written by the module itself in Node.
async function strongKeystore() {
  process.env.VLTR_WASM = options.wasm;
  const { loadVltrWallet } = await import('../tests/support/vltr-module.js');
  const wallet = await loadVltrWallet();
  if (!wallet.create().ok) throw new Error('create failed');
  const exported = wallet.exportKeystore(PASSWORD, true);
  if (!exported.ok) throw new Error(`exportKeystore: ${JSON.stringify(exported)}`);
  return exported.value;
}

function native() {
  const { ms } = JSON.parse(execFileSync(options.native, ['argon2id', '8', '262144', '1'], { encoding: 'utf8' }));
  return { unlocks: [ms] };
}

async function inWindow(session) {
  const child = spawn(options.window, [], { env: session.env, stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  try {
    const address = await session.nextOpenedAddress(child, REPORT_LIMIT_MS);
    return checked(JSON.parse(new URL(address).searchParams.get('report')), 'window');
  } catch (error) {
    throw new Error(`${options.window}: ${error.message}\n${errors}`);
  } finally {
    await endProgram(child);
    session.forgetInstance();
  }
}

function inNode(keystorePath) {
  const output = execFileSync(process.execPath, [`${root}bench/unlock/node_unlock.mjs`, keystorePath, PASSWORD, `${UNLOCKS}`],
    { encoding: 'utf8', env: { ...process.env, VLTR_WASM: options.wasm } });
  return checked(JSON.parse(output), 'Node');
}

function checked(report, engine) {
  if (report.error || report.unlocks.length !== UNLOCKS) throw new Error(`${engine}: ${JSON.stringify(report)}`);
  return report;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function printTable(rows) {
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
  for (const row of rows) console.log(row.map((cell, column) => cell.padEnd(widths[column])).join('   ').trimEnd());
}

async function main() {
  for (const path of [options.window, options.native, options.wasm]) {
    if (!existsSync(path)) throw new Error(`${path} is missing: build it first (scripts/bench unlock does)`);
  }
  if (!process.env.DISPLAY) throw new Error('no X display: run this under xvfb-run -a (scripts/bench unlock does)');
  console.log(`Node ${process.version}, ${cpus().length} x ${cpus()[0].model}, load average ${loadavg()[0].toFixed(2)} at start`);

  const session = await createDesktopSession();
  const results = { native: [], window: [], node: [] };
  try {
    const folder = join(session.env.XDG_DATA_HOME, 'com.veltranoma.wallet');
    mkdirSync(folder, { mode: 0o700 });
    const keystorePath = join(folder, 'keystore.json');
    writeFileSync(keystorePath, await strongKeystore(), { mode: 0o600 });
    for (let round = 0; round < rounds; round++) {
      results.native.push(native());
      results.window.push(await inWindow(session));
      results.node.push(inNode(keystorePath));
    }
  } finally {
    await session.remove();
  }
  console.log(`load average ${loadavg()[0].toFixed(2)} at the end`);
  const addresses = new Set([...results.window, ...results.node].map((r) => r.address));
  if (addresses.size !== 1) throw new Error(`the unlocks disagree: ${[...addresses]}`);

  const first = (engine) => median(results[engine].map((r) => r.unlocks[0]));
  const later = (engine) => median(results[engine].flatMap((r) => r.unlocks.slice(1)));
  const nativeMs = first('native');
  console.log(`\nStrong unlock (Argon2id, t 8, m 256 MiB), ${rounds} rounds: medians in ms, and against native`);
  printTable([
    ['  engine', 'first unlock', 'later unlocks', 'first/native', 'later/native'],
    ['  native (Argon2id alone)', nativeMs.toFixed(0), '', '1.00x', ''],
    ...[['window (JavaScriptCore)', 'window'], ['Node (V8)', 'node']].map(([label, engine]) => [
      `  ${label}`, first(engine).toFixed(0), later(engine).toFixed(0),
      `${(first(engine) / nativeMs).toFixed(2)}x`, `${(later(engine) / nativeMs).toFixed(2)}x`]),
  ]);
  const windowRatio = first('window') / nativeMs;
  console.log(`\nGoal: the strong unlock in the window at most ${GOAL}x native: ${windowRatio.toFixed(2)}x, ` +
    `${windowRatio <= GOAL ? 'met' : 'not met'}`);
}

await main();
