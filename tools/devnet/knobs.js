// Test knobs, set through the admin endpoint: per-method delays, failures and canned results,
// other network configurations, history variants and a rate limit. They change answers only.

const METHOD_KEYS = ['delayMs', 'fail', 'after', 'code', 'message', 'status', 'result', 'times'];
// Failures that can also strike after the node has run the method: the node took the call (a broadcast
// is in its pool) but its answer never reaches the caller.
const AFTER_FAIL_MODES = ['http', 'drop', 'nonjson'];
const FAIL_MODES = ['refuse', 'http', 'drop', 'nonjson'];
const ENDPOINT_KEYS = ['delayMs', 'status', 'raw', 'drop'];
const CONFIG_KEYS = [...ENDPOINT_KEYS, 'override', 'omit'];
const HISTORY_KEYS = [...ENDPOINT_KEYS, 'synced', 'indexedTo', 'preset', 'entries', 'omitTxs'];
const HISTORY_PRESETS = ['failed', 'malformed'];
const TOKEN_KEYS = ['transferFalse'];

export class KnobError extends Error {}

function check(cond, message) {
  if (!cond) throw new KnobError(message);
}

function checkObject(obj, what) {
  check(typeof obj === 'object' && obj !== null && !Array.isArray(obj), `${what}: expected an object`);
}

function checkKeys(obj, allowed, what) {
  checkObject(obj, what);
  for (const k of Object.keys(obj)) check(allowed.includes(k), `${what}: unknown knob "${k}" (known: ${allowed.join(', ')})`);
}

function checkEndpoint(k, what) {
  if ('delayMs' in k) check(Number.isInteger(k.delayMs) && k.delayMs >= 0, `${what}.delayMs: a whole number of ms`);
  if ('status' in k) check(Number.isInteger(k.status) && k.status >= 100 && k.status <= 599, `${what}.status: an HTTP status`);
  if ('raw' in k) check(typeof k.raw === 'string', `${what}.raw: a text served as the body`);
  if ('drop' in k) check(typeof k.drop === 'boolean', `${what}.drop: a boolean`);
}

function checkMethod(name, k) {
  const what = `methods.${name}`;
  checkKeys(k, METHOD_KEYS, what);
  if ('delayMs' in k) check(Number.isInteger(k.delayMs) && k.delayMs >= 0, `${what}.delayMs: a whole number of ms`);
  if ('fail' in k) check(FAIL_MODES.includes(k.fail), `${what}.fail: one of ${FAIL_MODES.join(', ')}`);
  if ('code' in k) check(Number.isInteger(k.code), `${what}.code: an integer`);
  if ('message' in k) check(k.message === null || typeof k.message === 'string', `${what}.message: a text, or null for none`);
  if ('status' in k) check(Number.isInteger(k.status) && k.status >= 100 && k.status <= 599, `${what}.status: an HTTP status`);
  if ('times' in k) check(Number.isInteger(k.times) && k.times > 0, `${what}.times: a positive whole number`);
  if ('after' in k) {
    check(k.after === true || k.after === false, `${what}.after: a boolean`);
    check(!k.after || AFTER_FAIL_MODES.includes(k.fail) || ('delayMs' in k && !('fail' in k) && !('result' in k)),
      `${what}.after: needs fail ${AFTER_FAIL_MODES.join(', ')}, or a delay alone`);
  }
}

export class Knobs {
  constructor({ rateLimit = 0 } = {}) {
    this.defaults = { rateLimit };
    this.reset();
  }

  reset() {
    this.methods = {};
    this.config = {};
    this.history = {};
    this.token = {};
    this.rateLimit = this.defaults.rateLimit;
  }

  /**
   * Merges a patch: {methods: {name or "*": knob or null}, config: {...} or null, history: {...} or null,
   * token: {...} or null, rateLimit: n}. Validates the whole patch before changing anything.
   */
  update(patch) {
    checkKeys(patch, ['methods', 'config', 'history', 'token', 'rateLimit'], 'knobs');
    if (patch.methods !== undefined) {
      checkObject(patch.methods, 'methods');
      for (const [name, k] of Object.entries(patch.methods)) if (k !== null) checkMethod(name, k);
    }
    if (patch.config !== undefined && patch.config !== null) {
      checkKeys(patch.config, CONFIG_KEYS, 'config');
      checkEndpoint(patch.config, 'config');
      if ('override' in patch.config) checkObject(patch.config.override, 'config.override');
      if ('omit' in patch.config) check(Array.isArray(patch.config.omit), 'config.omit: a list of member names');
    }
    if (patch.history !== undefined && patch.history !== null) {
      const h = patch.history;
      checkKeys(h, HISTORY_KEYS, 'history');
      checkEndpoint(h, 'history');
      if ('synced' in h) check(typeof h.synced === 'boolean', 'history.synced: a boolean');
      if ('preset' in h) check(HISTORY_PRESETS.includes(h.preset), `history.preset: one of ${HISTORY_PRESETS.join(', ')}`);
      if ('entries' in h) check(Array.isArray(h.entries), 'history.entries: a list of entries');
      if ('omitTxs' in h) check(typeof h.omitTxs === 'boolean', 'history.omitTxs: a boolean');
    }
    if (patch.token !== undefined && patch.token !== null) {
      checkKeys(patch.token, TOKEN_KEYS, 'token');
      if ('transferFalse' in patch.token) check(typeof patch.token.transferFalse === 'boolean', 'token.transferFalse: a boolean');
    }
    if (patch.rateLimit !== undefined) check(Number.isInteger(patch.rateLimit) && patch.rateLimit >= 0, 'rateLimit: requests per second, 0 for none');

    for (const [name, k] of Object.entries(patch.methods ?? {})) {
      if (k === null) delete this.methods[name];
      else this.methods[name] = { ...k };
    }
    if (patch.config !== undefined) this.config = patch.config === null ? {} : { ...this.config, ...patch.config };
    if (patch.history !== undefined) this.history = patch.history === null ? {} : { ...this.history, ...patch.history };
    if (patch.token !== undefined) this.token = patch.token === null ? {} : { ...this.token, ...patch.token };
    if (patch.rateLimit !== undefined) this.rateLimit = patch.rateLimit;
  }

  /** The knob for one call of a method (its own, else "*"), counting down `times`. */
  takeMethodKnob(method) {
    const name = method in this.methods ? method : '*' in this.methods ? '*' : null;
    if (name === null) return null;
    const k = this.methods[name];
    if (k.times !== undefined && --k.times <= 0) delete this.methods[name];
    return k;
  }

  toJSON() {
    return { methods: this.methods, config: this.config, history: this.history, token: this.token, rateLimit: this.rateLimit };
  }
}
