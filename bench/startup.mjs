// The desktop program's start beside the toolkit's floor: the time from spawning each to its first view
// shown and to its page's load event, and the memory (PSS, and its anonymous part) of the program and
// every process it started (WebKit's web and network processes, the sandbox's) once the page has loaded
// and settled. Medians of several rounds; each round starts the wallet and then the floor afresh, so that
// a change in the machine's load falls on both alike.
//   - the wallet: veltranoma-wallet-startup, the shell of veltranoma-wallet around the page it ships plus
//     one script that reports the page's times through an outside link (bench/startup/load_report.js.in);
//   - the floor: toolkit-floor, a minimal WebKitGTK program with the same settings showing a trivial page
//     with the same script, which it writes to its standard output.
// Figures only: it fails on nothing but a program that does not start or report.
//
//   xvfb-run -a node bench/startup.mjs --wallet <program> --floor <program> [--rounds N]
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { createInterface } from 'node:readline';
import { setTimeout as sleep } from 'node:timers/promises';
import { parseArgs } from 'node:util';
import { createDesktopSession, endProgram } from './startup/desktop_session.mjs';
import { processesOutside, pssWithoutOtherToolkits, treeMemory } from './startup/process_memory.mjs';

const root = new URL('../', import.meta.url).pathname;
const { values: options } = parseArgs({
  options: {
    wallet: { type: 'string', default: `${root}build/bench-release/bench/startup/veltranoma-wallet-startup` },
    floor: { type: 'string', default: `${root}build/bench-release/bench/startup/toolkit-floor` },
    rounds: { type: 'string', default: '9' },
  },
});
const rounds = Number(options.rounds);
if (!Number.isInteger(rounds) || rounds < 1) throw new Error(`--rounds must be a whole number: ${options.rounds}`);

// The page's times since the epoch that the report carries, in the order they come.
const pageSteps = [
  ['timeOrigin', 'to the start of the navigation'],
  ['domContentLoaded', 'to DOMContentLoaded'],
  ['load', 'to the load event'],
  ['moduleReady', 'to the signing module ready'],
  ['firstView', 'to the first view shown'],
];
const GOALS = { firstViewMs: 280, pssMiB: 175, anonMiB: 65, besideFloor: 1.05 };
// The memory counts as settled once the tree's total PSS has stayed within 1 % for a second.
const SAMPLE_INTERVAL_MS = 250;
const STEADY_SAMPLES = 5;
const STEADY_SPREAD = 0.01;
const SETTLE_LIMIT_MS = 10_000;
const REPORT_LIMIT_MS = 30_000;

// The wallet reports through the stand-in browser, the floor on its standard output.
const subjects = [
  { name: 'wallet', program: options.wallet, nextReport: (session, child) => session.nextOpenedAddress(child, REPORT_LIMIT_MS) },
  { name: 'floor', program: options.floor, nextReport: (session, child) => firstLine(child, REPORT_LIMIT_MS) },
];

async function startOnce(session, subject) {
  const spawnedAt = Date.now();
  const child = spawn(subject.program, [], { env: session.env, stdio: ['ignore', 'pipe', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  try {
    const report = new URL(await subject.nextReport(session, child)).searchParams;
    const times = Object.fromEntries(
      pageSteps.map(([field]) => [field, report.has(field) ? Number(report.get(field)) - spawnedAt : null]));
    return { times, ...(await settledMemory(child.pid)) };
  } catch (error) {
    throw new Error(`${subject.program}: ${error.message}\n${errors}`);
  } finally {
    await endProgram(child);
    session.forgetInstance();
  }
}

async function firstLine(child, timeoutMs) {
  const lines = createInterface({ input: child.stdout });
  const timer = setTimeout(() => lines.close(), timeoutMs);
  try {
    for await (const line of lines) return line;
  } finally {
    clearTimeout(timer);
  }
  throw new Error(child.exitCode === null ? 'nothing was reported in time' : 'the program ended first');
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
      const alone = pssWithoutOtherToolkits(processes.map((p) => p.pid));
      return { processes, alone, settled: steady, besideWebKit: processesOutside(pid, /^WebKit/).length > 0 };
    }
    await sleep(SAMPLE_INTERVAL_MS);
  }
}

const sum = (values) => values.reduce((a, b) => a + b, 0);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const ms = (value) => value.toFixed(0);
const mib = (kib) => (kib / 1024).toFixed(1);
// "median (lowest to highest)", or "-" when no round has the figure.
function spread(values, format) {
  const known = values.filter((v) => v !== null);
  if (known.length === 0) return '-';
  const missing = known.length < values.length ? `, ${values.length - known.length} without` : '';
  return `${format(median(known))} (${format(Math.min(...known))}-${format(Math.max(...known))}${missing})`;
}
const medianOf = (values) => {
  const known = values.filter((v) => v !== null);
  return known.length ? median(known) : null;
};
const ratio = (a, b) => (a === null || b === null ? '-' : `${(a / b).toFixed(3)}x`);

// Each process kind's PSS and anonymous PSS in each round (the processes of one kind added up), the
// program itself as kind "program", the whole tree's as kind "all", and as kind "alone" the whole tree's
// as it would be with no other GTK or WebKit program running (when the page maps can be read).
function memoryByKind(results) {
  const kinds = new Map();
  const perRound = () => Array(results.length).fill(0);
  results.forEach((r, round) => {
    const { processes } = r;
    const all = { name: 'all', kib: sum(processes.map((p) => p.kib)), anonKib: sum(processes.map((p) => p.anonKib)) };
    const named = processes.map((p, i) => (i === 0 ? { ...p, name: 'program' } : p));
    const alone = r.alone ? [{ name: 'alone', ...r.alone }] : [];
    for (const { name, kib, anonKib } of [...named, all, ...alone]) {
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

function printResults({ wallet, floor }) {
  console.log('Time from spawning the program, in ms: median (lowest-highest)');
  const timeRows = [['  step', 'wallet', 'floor', 'wallet/floor']];
  for (const [field, step] of pageSteps) {
    const [w, f] = [wallet, floor].map((results) => results.map((r) => r.times[field]));
    timeRows.push([`  ${step}`, spread(w, ms), spread(f, ms), ratio(medianOf(w), medianOf(f))]);
  }
  printTable(timeRows);

  console.log('\nMemory once the page has loaded and settled, PSS in MiB: median (lowest-highest)');
  const [walletKinds, floorKinds] = [memoryByKind(wallet), memoryByKind(floor)];
  const memoryRows = [['  process', 'wallet PSS', 'floor PSS', 'wallet anonymous', 'floor anonymous']];
  for (const kind of new Set([...walletKinds.keys(), ...floorKinds.keys()])) {
    const [w, f] = [walletKinds.get(kind), floorKinds.get(kind)];
    memoryRows.push([`  ${kind === 'alone' ? 'all, alone' : kind}`, w ? spread(w.kib, mib) : '-', f ? spread(f.kib, mib) : '-',
      w ? spread(w.anonKib, mib) : '-', f ? spread(f.anonKib, mib) : '-']);
  }
  printTable(memoryRows);

  const firstView = medianOf(wallet.map((r) => r.times.firstView));
  const floorView = medianOf(floor.map((r) => r.times.firstView));
  // The goals are for the program alone on the machine.
  const memoryKind = walletKinds.has('alone') && floorKinds.has('alone') ? 'alone' : 'all';
  const [pss, floorPss] = [walletKinds, floorKinds].map((kinds) => median(kinds.get(memoryKind).kib) / 1024);
  const anon = median(walletKinds.get(memoryKind).anonKib) / 1024;
  console.log(`\nGoals (memory: ${memoryKind === 'alone' ? 'the tree alone' : 'PSS beside what else ran'})`);
  printTable([
    ['  goal', 'figure', 'met'],
    ...[
      [`start to the first view at most ${GOALS.firstViewMs} ms`, firstView, firstView !== null && firstView <= GOALS.firstViewMs],
      [`PSS at most ${GOALS.pssMiB} MiB`, pss, pss <= GOALS.pssMiB],
      [`anonymous PSS at most ${GOALS.anonMiB} MiB`, anon, anon <= GOALS.anonMiB],
      [`first view within 5 % of the floor's`, firstView && floorView && firstView / floorView,
        firstView !== null && floorView !== null && firstView <= GOALS.besideFloor * floorView],
      [`PSS within 5 % of the floor's`, pss / floorPss, pss <= GOALS.besideFloor * floorPss],
    ].map(([goal, figure, met]) => [`  ${goal}`, figure === null ? '-' : figure.toFixed(figure < 10 ? 3 : 1),
      met ? 'yes' : 'no']),
  ]);

  for (const [name, results] of Object.entries({ wallet, floor })) {
    const unsettled = results.filter((r) => !r.settled).length;
    if (unsettled) console.log(`\n${name}: ${unsettled} of ${rounds} rounds did not settle in ${SETTLE_LIMIT_MS / 1000} s`);
    // WebKit's libraries are most of the PSS that is not anonymous; another WebKitGTK program shares them.
    const beside = results.filter((r) => r.besideWebKit).length;
    if (beside) {
      console.log(`\n${name}: ${beside} of ${rounds} rounds ran beside another WebKitGTK program, which lowers PSS` +
        ' (not the figure "alone")');
    }
  }
}

async function main() {
  for (const { program } of subjects) {
    if (!existsSync(program)) throw new Error(`${program} is missing: build it first (scripts/bench startup does)`);
  }
  if (!process.env.DISPLAY) throw new Error('no X display: run this under xvfb-run -a (scripts/bench startup does)');
  console.log(`Node ${process.version}, ${cpus().length} x ${cpus()[0].model}, load average ${loadavg()[0].toFixed(2)} at start`);
  console.log(`${rounds} rounds of a wallet start and a floor start, after one of each that fills the caches.\n`);

  const session = await createDesktopSession();
  const results = { wallet: [], floor: [] };
  try {
    for (const subject of subjects) await startOnce(session, subject);
    for (let round = 0; round < rounds; round++) {
      for (const subject of subjects) results[subject.name].push(await startOnce(session, subject));
    }
  } finally {
    await session.remove();
  }
  console.log(`load average ${loadavg()[0].toFixed(2)} at the end\n`);
  printResults(results);
}

await main();
