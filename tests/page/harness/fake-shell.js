// A stand-in for the native shell's page global `__SHELL__.core.invoke`, backed by Node: the eight commands
// behave as the native ones do (a keystore file with backups, confirmation and save dialogs, the copied-secret
// clipboard, the update record), the dialogs answer what the test scripted, and every call is recorded.
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const MAX_KEYSTORE_BYTES = 65536;
const MAX_SECRET_BYTES = 4096;

// The page-side half, as the real bridge script does it: one JSON text out, one JSON reply back, and a
// rejection with the bare error text. The page's clock at the call goes along for the record.
export const BRIDGE_SCRIPT = `(() => {
  const invoke = async (cmd, args) => {
    const request = JSON.stringify({ cmd: String(cmd), args: args ?? {} });
    const reply = JSON.parse(await window.__vltrShellCall(request, Date.now()));
    if (reply.ok) return reply.value;
    throw reply.error;
  };
  Object.defineProperty(window, '__SHELL__', { value: Object.freeze({ core: Object.freeze({ invoke }) }) });
})();`;

/** The native acceptance check: the normalised address, or throws the error code. */
export function checkKeystoreJson(text) {
  if (Buffer.byteLength(text, 'utf8') > MAX_KEYSTORE_BYTES) throw 'E_KS_TOO_BIG';
  let v;
  try {
    v = JSON.parse(text);
  } catch {
    throw 'E_KS_INVALID';
  }
  if (typeof v !== 'object' || v === null || Array.isArray(v)) throw 'E_KS_INVALID';
  if (typeof v.crypto !== 'object' || v.crypto === null || Array.isArray(v.crypto) || typeof v.address !== 'string') {
    throw 'E_KS_INVALID';
  }
  const a = v.address.replace(/^(0x)+/, '').replace(/^Q+/, '').replace(/[A-Z]/g, (c) => c.toLowerCase());
  if (!/^[0-9a-f]{128}$/.test(a)) throw 'E_KS_INVALID';
  return a;
}

const shortAddress = (a) => `Q${a.slice(0, 10)}…${a.slice(-8)}`;

/** `promise`, or a rejection naming `what` after `ms`: every wait of a test ends. */
function withDeadline(promise, what, ms = 15000) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms waiting for ${what}`)), ms);
  });
  const raced = Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
  raced.catch(() => {}); // a test that fails before it waits here must not end in an unhandled rejection
  return raced;
}

function deferred() {
  let resolve;
  const promise = new Promise((r) => { resolve = r; });
  return { promise, resolve };
}

export class FakeShell {
  constructor() {
    this.dir = mkdtempSync(join(tmpdir(), 'vltr-shell-'));
    this.keystorePath = join(this.dir, 'keystore.json');
    this.exportDir = join(this.dir, 'exports');
    mkdirSync(this.exportDir);
    /** Every command call: {cmd, args, at: the page's clock (ms) at the call}. */
    this.calls = [];
    /** Every dialog shown: {kind: "replace" | "remove" | "save", ...what it named}. */
    this.dialogs = [];
    /** Answers given when the queue of a kind is empty. "save": true writes the file, false cancels. */
    this.defaultAnswers = { replace: true, remove: true, save: true };
    this.queued = { replace: [], remove: [], save: [] };
    /** Error texts the next calls of a command reply with, one per call. */
    this.faults = {};
    /** Replies held back: the next call of a command runs, and its reply waits for `release()`. */
    this.heldReplies = {};
    /** What the clipboard holds, and the secret the shell would clear (the latest copy) or null. */
    this.clipboard = null;
    this.copiedSecret = null;
    /** update_available's answer (or a function giving each call's); update_install: "hang" (the installer
     *  started and the program ends) or {error: text}. */
    this.update = { available: null, install: 'hang' };
  }

  /** Queues dialog answers of one kind: true/false, or a promise of one (to hold the dialog open). */
  answer(kind, ...answers) {
    this.queued[kind].push(...answers);
  }

  /** Queues a dialog of `kind` that stays open until `release(answer)`; `shown` settles when it opens. */
  hold(kind) {
    const answer = deferred();
    const shown = deferred();
    this.queued[kind].push({ held: answer.promise, shown: shown.resolve });
    return { shown: withDeadline(shown.promise, `the ${kind} dialog`), release: answer.resolve };
  }

  /** Holds the reply of the next call of `cmd`: `reached` settles when the call came, `release()` answers it. */
  holdReply(cmd) {
    const reached = deferred();
    const release = deferred();
    (this.heldReplies[cmd] ??= []).push({ reached: reached.resolve, release: release.promise });
    return { reached: withDeadline(reached.promise, `a call of ${cmd}`), release: () => release.resolve() };
  }

  fail(cmd, ...errors) {
    (this.faults[cmd] ??= []).push(...errors);
  }

  /** The stored keystore text, or null. */
  stored() {
    return existsSync(this.keystorePath) ? readFileSync(this.keystorePath, 'utf8') : null;
  }

  store(text) {
    writeFileSync(this.keystorePath, text);
  }

  backups() {
    return readdirSync(this.dir).filter((n) => n.startsWith('keystore.json.')).sort();
  }

  /** Deletes the stand-in's folder: the keystore, its backups and the exported files. */
  remove() {
    rmSync(this.dir, { recursive: true, force: true });
  }

  commands(cmd) {
    return this.calls.filter((c) => c.cmd === cmd);
  }

  async ask(kind, details) {
    const next = this.queued[kind].length ? this.queued[kind].shift() : this.defaultAnswers[kind];
    this.dialogs.push({ kind, ...details });
    if (next && typeof next === 'object' && 'held' in next) {
      next.shown();
      return next.held;
    }
    return next;
  }

  moveAside(tag) {
    const nanos = String(process.hrtime.bigint() % 1000000000n).padStart(9, '0');
    renameSync(this.keystorePath, join(this.dir, `keystore.json.${tag}-${Math.floor(Date.now() / 1000)}.${nanos}`));
  }

  /** The binding behind window.__vltrShellCall: a JSON request in, a JSON reply out. */
  async handle(requestJson, at) {
    const { cmd, args } = JSON.parse(requestJson);
    this.calls.push({ cmd, args, at });
    const held = this.heldReplies[cmd]?.shift();
    const reply = await this.run(cmd, args);
    if (held) {
      held.reached();
      await held.release;
    }
    return reply;
  }

  async run(cmd, args) {
    try {
      const fault = this.faults[cmd]?.shift();
      if (fault !== undefined) throw fault;
      const command = COMMANDS[cmd];
      const value = command ? await command.call(this, args) : false;
      return JSON.stringify({ ok: true, value: value ?? null });
    } catch (error) {
      if (typeof error !== 'string') throw error;
      return JSON.stringify({ ok: false, error });
    }
  }
}

function text(args, name, cmd) {
  if (!(name in args)) throw `command ${cmd}: argument ${name} is missing`;
  if (typeof args[name] !== 'string') throw `command ${cmd}: argument ${name} must be a string`;
  return args[name];
}

const COMMANDS = {
  ks_load() {
    const stored = this.stored();
    if (stored === null) return null;
    checkKeystoreJson(stored);
    return stored;
  },

  async ks_save(args) {
    const json = text(args, 'json', 'ks_save');
    const address = checkKeystoreJson(json);
    const stored = this.stored();
    if (stored !== null && stored !== json) {
      let old;
      try {
        old = shortAddress(checkKeystoreJson(stored));
      } catch {
        old = '(the existing wallet file cannot be read)';
      }
      if (!(await this.ask('replace', { old, new: shortAddress(address), lang: args.lang }))) throw 'E_CANCELLED';
      this.moveAside('old');
    }
    this.store(json);
    return null;
  },

  async ks_delete(args) {
    const stored = this.stored();
    if (stored === null) return true;
    let label = '';
    try {
      label = shortAddress(checkKeystoreJson(stored));
    } catch {}
    if (!(await this.ask('remove', { label, lang: args.lang }))) return false;
    this.moveAside('removed');
    return true;
  },

  async save_backup(args) {
    const json = text(args, 'json', 'save_backup');
    const name = text(args, 'name', 'save_backup');
    checkKeystoreJson(json);
    if (!(await this.ask('save', { name }))) return false;
    writeFileSync(join(this.exportDir, `${readdirSync(this.exportDir).length}.json`), json);
    return true;
  },

  copy_secret(args) {
    const secret = text(args, 'text', 'copy_secret');
    const bytes = Buffer.byteLength(secret, 'utf8');
    if (bytes === 0 || bytes > MAX_SECRET_BYTES) throw 'E_CLIP';
    this.clipboard = secret;
    this.copiedSecret = secret;
    return null;
  },

  clear_secret() {
    if (this.copiedSecret !== null && this.clipboard === this.copiedSecret) this.clipboard = null;
    this.copiedSecret = null;
    return null;
  },

  update_available() {
    const a = this.update.available;
    return typeof a === 'function' ? a() : a;
  },

  update_install() {
    if (this.update.install === 'hang') return new Promise(() => {});
    throw this.update.install.error;
  },
};

/** The files the stand-in wrote when the save dialog was answered with true, oldest first. */
export function exportedFiles(shell) {
  return readdirSync(shell.exportDir).sort((a, b) => parseInt(a) - parseInt(b))
    .map((n) => readFileSync(join(shell.exportDir, n), 'utf8'));
}
