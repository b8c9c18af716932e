// The desktop program's start: the time from spawning it to its page's load event, and the memory (PSS) of
// the program and every process it started (WebKit's web and network processes) once the page has loaded
// and settled. Medians of several rounds, each a fresh start of veltranoma-wallet-startup: the shell of
// veltranoma-wallet around the page it ships plus one script that reports the load event's time through
// an outside link (bench/startup/load_report.js.in). Figures only: it fails on nothing but a program that
// does not start or report.
//
//   xvfb-run -a node bench/startup.mjs --program <veltranoma-wallet-startup> [--rounds N]
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { existsSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { setTimeout as sleep } from 'node:timers/promises';
import { parseArgs } from 'node:util';
import { createDesktopSession } from './startup/desktop_session.mjs';
import { processesOutside, treeMemory } from './startup/process_memory.mjs';

const root = new URL('../', import.meta.url).pathname;
const { values: options } = parseArgs({
  options: {
    program: { type: 'string', default: `${root}build/bench-native/bench/startup/veltranoma-wallet-startup` },
    rounds: { type: 'string', default: '9' },
  },
});
const rounds = Number(options.rounds);
if (!Number.isInteger(rounds) || rounds < 1) throw new Error(`--rounds must be a whole number: ${options.rounds}`);

// The page's times since the epoch that the load report carries, in the order they come.
const pageSteps = [
  ['timeOrigin', 'to the start of the navigation'],
  ['domContentLoaded', 'to DOMContentLoaded'],
  ['load', 'to the load event'],
];
// The memory counts as settled once the tree's total PSS has stayed within 1 % for a second.
const SAMPLE_INTERVAL_MS = 250;
const STEADY_SAMPLES = 5;
const STEADY_SPREAD = 0.01;
const SETTLE_LIMIT_MS = 10_000;
const REPORT_LIMIT_MS = 30_000;

async function startOnce(session) {
  const spawnedAt = Date.now();
  const program = spawn(options.program, [], { env: session.env, stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  program.stderr.on('data', (chunk) => (errors += chunk));
  try {
    const address = await session.nextOpenedAddress(program, REPORT_LIMIT_MS);
    const report = new URL(address).searchParams;
    const times = Object.fromEntries(pageSteps.map(([field]) => [field, Number(report.get(field)) - spawnedAt]));
    return { times, ...(await settledMemory(program.pid)) };
  } catch (error) {
    throw new Error(`${options.program}: ${error.message}\n${errors}`);
  } finally {
    await end(program);
    session.forgetInstance();
  }
}

async function settledMemory(pid) {
  const totals = [];
  const started = Date.now();
  for (;;) {
    const processes = treeMemory(pid);
    totals.push(sum(processes.map((p) => p.kib)));
    const recent = totals.slice(-STEADY_SAMPLES);
    const highest = Math.max(...recent);
    const steady = recent.length === STEADY_SAMPLES && highest - Math.min(...recent) <= STEADY_SPREAD * highest;
    if (steady || Date.now() - started >= SETTLE_LIMIT_MS) {
      return { processes, settled: steady, besideWebKit: processesOutside(pid, /^WebKit/).length > 0 };
    }
    await sleep(SAMPLE_INTERVAL_MS);
  }
}

// Ends the program and waits until the processes it started have gone too, so that the next round starts
// on a machine as quiet as this one did.
async function end(program) {
  const tree = treeMemory(program.pid).map((p) => p.pid);
  if (program.exitCode === null && program.signalCode === null) {
    program.kill('SIGTERM');
    await once(program, 'exit');
  }
  const deadline = Date.now() + 5000;
  while (tree.some((pid) => existsSync(`/proc/${pid}`)) && Date.now() < deadline) await sleep(20);
  for (const pid of tree.filter((pid) => existsSync(`/proc/${pid}`))) process.kill(pid, 'SIGKILL');
}

const sum = (values) => values.reduce((a, b) => a + b, 0);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const spread = (values, format) =>
  `${format(median(values))}  (${format(Math.min(...values))} to ${format(Math.max(...values))})`;
const ms = (value) => value.toFixed(0);
const mib = (kib) => (kib / 1024).toFixed(1);

// Each process kind's PSS and anonymous PSS in each round (the processes of one kind added up), and the
// whole tree's as kind "all".
function memoryByKind(results) {
  const kinds = new Map();
  const perRound = () => Array(results.length).fill(0);
  results.forEach(({ processes }, round) => {
    const all = { name: 'all', kib: sum(processes.map((p) => p.kib)), anonKib: sum(processes.map((p) => p.anonKib)) };
    for (const { name, kib, anonKib } of [...processes, all]) {
      if (!kinds.has(name)) kinds.set(name, { kib: perRound(), anonKib: perRound() });
      kinds.get(name).kib[round] += kib;
      kinds.get(name).anonKib[round] += anonKib;
    }
  });
  return kinds;
}

function printTable(rows) {
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
  for (const row of rows) {
    console.log(row.map((cell, column) => cell.padEnd(widths[column])).join('   ').trimEnd());
  }
}

async function main() {
  if (!existsSync(options.program)) {
    throw new Error(`${options.program} is missing: build it first (scripts/bench startup does)`);
  }
  if (!process.env.DISPLAY) throw new Error('no X display: run this under xvfb-run -a (scripts/bench startup does)');
  console.log(`Node ${process.version}, ${cpus()[0].model}, load average ${loadavg()[0].toFixed(2)} at start`);
  console.log(`${options.program}: ${rounds} starts after one that fills the caches, as a user's earlier ones have.\n`);

  const session = createDesktopSession();
  const results = [];
  try {
    await startOnce(session);
    for (let round = 0; round < rounds; round++) results.push(await startOnce(session));
  } finally {
    session.remove();
  }

  console.log('Time from spawning the program, in ms: median (lowest to highest)');
  printTable(pageSteps.map(([field, step]) => [`  ${step}`, spread(results.map((r) => r.times[field]), ms)]));

  console.log(`\nMemory once the page has loaded and settled, PSS in MiB: median (lowest to highest)`);
  const rows = [['  process', 'PSS', 'of which anonymous']];
  for (const [kind, { kib, anonKib }] of memoryByKind(results)) {
    rows.push([`  ${kind}`, spread(kib, mib), spread(anonKib, mib)]);
  }
  printTable(rows);

  const unsettled = results.filter((r) => !r.settled).length;
  if (unsettled) {
    console.log(`\n${unsettled} of ${rounds} rounds did not settle in ${SETTLE_LIMIT_MS / 1000} s: their last sample counts`);
  }
  // WebKit's libraries are most of the PSS that is not anonymous; another WebKitGTK program shares them.
  const beside = results.filter((r) => r.besideWebKit).length;
  if (beside) console.log(`\n${beside} of ${rounds} rounds ran beside another WebKitGTK program, which lowers PSS`);
}

await main();
