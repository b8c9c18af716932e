// The memory of a process and of every process it started, directly or not: the proportional set size
// (PSS) that /proc/<pid>/smaps_rollup reports, which shares each shared page out among the processes
// that map it, so that the figures of a tree add up. Pages of libraries are shared with any other program
// that maps them too (another WebKitGTK program lowers the figures), while the anonymous part (heaps,
// the script engine, buffers) belongs to the tree alone.
import { closeSync, openSync, readdirSync, readFileSync, readSync } from 'node:fs';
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
    // Gone meanwhile, or (for a process of the machine's own) not ours to read.
    if (error.code === 'ENOENT' || error.code === 'ESRCH' || error.code === 'EACCES') return null;
    throw error;
  }
}

// The tree's PSS as it would be with no other GTK or WebKit program running: PSS shares each page out
// among every process that maps it, so another WebKitGTK program on the machine (a shared one runs
// others' tests) takes part of WebKit's and GTK's pages off the tree's figure. Here each page of the tree
// is shared out only among the mappings that remain once such programs are gone: its map count
// (/proc/kpagecount) less their mappings of it, found through the page-frame numbers in their
// /proc/<pid>/pagemap. Root only (null otherwise). In KiB, with the anonymous part (pages of no file,
// nor shared memory).
export function pssWithoutOtherToolkits(treePids) {
  const tree = framesOf(treePids);
  if (tree === null) return null;
  const inTree = new Set(treePids);
  const others = [...parents().keys()].filter((pid) => !inTree.has(pid) && mapsToolkit(pid));
  const elsewhere = framesOf(others, tree.counts) ?? { counts: new Map() };
  const kpagecount = openSync('/proc/kpagecount', 'r');
  const entry = Buffer.alloc(8);
  let kib = 0;
  let anonKib = 0;
  try {
    for (const [frame, count] of tree.counts) {
      readSync(kpagecount, entry, 0, 8, frame * 8);
      const mappers = Math.max(count, Number(entry.readBigUInt64LE(0)) - (elsewhere.counts.get(frame) ?? 0));
      const share = (count / mappers) * (PAGE / 1024);
      kib += share;
      if (tree.anonymous.has(frame)) anonKib += share;
    }
  } finally {
    closeSync(kpagecount);
  }
  return { kib, anonKib };
}

const PAGE = 4096;
const TOOLKIT_LIBRARIES = /lib(webkit2gtk|javascriptcoregtk|gtk-3)/;

function mapsToolkit(pid) {
  return TOOLKIT_LIBRARIES.test(readIfAlive(`/proc/${pid}/maps`) ?? '');
}

// How many times the processes map each page frame (only frames in `only`, when given), and which frames
// are anonymous; null when the frame numbers are hidden (not root).
function framesOf(pids, only) {
  const ENTRY = 8;
  const CHUNK_PAGES = 1 << 16;
  const counts = new Map();
  const anonymous = new Set();
  for (const pid of pids) {
    const smaps = readIfAlive(`/proc/${pid}/smaps`);
    if (smaps === null) continue;
    let fd;
    try {
      fd = openSync(`/proc/${pid}/pagemap`, 'r');
    } catch (error) {
      if (error.code === 'ENOENT' || error.code === 'ESRCH' || error.code === 'EACCES') continue;
      throw error;
    }
    try {
      for (const { start, end } of residentRanges(smaps)) {
        for (let page = start / PAGE; page < end / PAGE; page += CHUNK_PAGES) {
          const entries = Buffer.alloc(Math.min(CHUNK_PAGES, end / PAGE - page) * ENTRY);
          const read = readSync(fd, entries, 0, entries.length, page * ENTRY);
          for (let i = 0; i + ENTRY <= read; i += ENTRY) {
            const entry = entries.readBigUInt64LE(i);
            if (!(entry >> 63n)) continue; // not present
            const frame = Number(entry & ((1n << 55n) - 1n));
            if (frame === 0) return null;
            if (only && !only.has(frame)) continue;
            counts.set(frame, (counts.get(frame) ?? 0) + 1);
            if (!((entry >> 61n) & 1n)) anonymous.add(frame);
          }
        }
      }
    } catch (error) {
      if (error.code !== 'ESRCH') throw error;
    } finally {
      closeSync(fd);
    }
  }
  return { counts, anonymous };
}

// The address ranges of a process's mappings that have resident pages, from its smaps.
function residentRanges(smaps) {
  const ranges = [];
  let current = null;
  for (const line of smaps.split('\n')) {
    const range = /^([0-9a-f]+)-([0-9a-f]+) /.exec(line);
    if (range) {
      current = { start: parseInt(range[1], 16), end: parseInt(range[2], 16) };
    } else if (current && line.startsWith('Rss:')) {
      // The kernel's vsyscall page lies beyond what a process's page map covers.
      if (Number(line.split(/\s+/)[1]) > 0 && current.end <= 2 ** 47) ranges.push(current);
      current = null;
    }
  }
  return ranges;
}
