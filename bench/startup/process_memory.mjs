// The memory of a process and of every process it started, directly or not: the proportional set size
// (PSS) that /proc/<pid>/smaps_rollup reports, which shares each shared page out among the processes
// that map it, so that the figures of a tree add up. Pages of libraries are shared with any other program
// that maps them too (another WebKitGTK program lowers the figures), while the anonymous part (heaps,
// the script engine, buffers) belongs to the tree alone.
import { readdirSync, readFileSync } from 'node:fs';
import { basename } from 'node:path';

// Every process's parent, read from the field after the name in /proc/<pid>/stat (the name may hold
// spaces and parentheses, so the last ')' ends it).
function parents() {
  const parentOf = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = readIfAlive(`/proc/${entry}/stat`);
    if (stat === null) continue;
    const [, parent] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parentOf.set(Number(entry), Number(parent));
  }
  return parentOf;
}

export function processTree(rootPid) {
  const parentOf = parents();
  const tree = [rootPid];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, parent] of parentOf) if (parent === tree[i]) tree.push(pid);
  }
  return tree;
}

// Processes outside the tree whose program name matches the pattern.
export function processesOutside(rootPid, namePattern) {
  const tree = new Set(processTree(rootPid));
  return [...parents().keys()].filter((pid) => !tree.has(pid) && namePattern.test(processName(pid) ?? ''));
}

// The program's name from its command line (/proc/<pid>/comm cuts names at 15 characters).
function processName(pid) {
  const commandLine = readIfAlive(`/proc/${pid}/cmdline`);
  return commandLine ? basename(commandLine.split('\0')[0]) : null;
}

// PSS and its anonymous part, in KiB.
function pss(pid) {
  const rollup = readIfAlive(`/proc/${pid}/smaps_rollup`);
  const kib = (field) => rollup?.match(new RegExp(`^${field}:\\s+(\\d+) kB$`, 'm'))?.[1];
  const [total, anon] = [kib('Pss'), kib('Pss_Anon')];
  return total && anon ? { kib: Number(total), anonKib: Number(anon) } : null;
}

// The PSS of each living process of the tree; one that ended meanwhile (or a zombie) is left out.
export function treeMemory(rootPid) {
  const processes = [];
  for (const pid of processTree(rootPid)) {
    const name = processName(pid);
    const memory = pss(pid);
    if (name !== null && memory !== null) processes.push({ pid, name, ...memory });
  }
  return processes;
}

function readIfAlive(path) {
  try {
    return readFileSync(path, 'utf8');
  } catch (error) {
    if (error.code === 'ENOENT' || error.code === 'ESRCH') return null;
    throw error;
  }
}
