// The devnet: one ledger per chain ID (the current one serves every request), the knobs, the
// HTTP server, the block timer and the state file.
import { Knobs } from './knobs.js';
import { Ledger } from './ledger.js';
import { HOST, createServer } from './server.js';
import { defaultSettings, ledgerOptions, networkName } from './settings.js';
import { StateFile } from './state-file.js';

export class Devnet {
  constructor(settings) {
    this.settings = settings;
    this.knobs = new Knobs({ rateLimit: settings.rateLimit });
    this.store = settings.state ? new StateFile(settings.state) : null;
    this.saved = this.store ? this.store.load() : {};
    this.ledgers = new Map();
    this.saveQueued = false;
    this.switchChain(settings.chain);
    this.server = createServer(this);
    this.timer = null;
  }

  get ledger() {
    return this.ledgers.get(this.chainId);
  }

  /** Makes `chainId` the current chain, with the ledger it had (or a new one; a new one too with `reset`). */
  switchChain(chainId, { reset = false } = {}) {
    if (reset) {
      this.ledgers.delete(chainId);
      delete this.saved[chainId];
    }
    if (!this.ledgers.has(chainId)) {
      const options = {
        ...ledgerOptions(this.settings, chainId),
        onChange: () => this.queueSave(),
        tokenTransferFalse: () => this.knobs.token.transferFalse === true,
      };
      this.ledgers.set(chainId, new Ledger(options, this.saved[chainId] ?? null));
    }
    this.chainId = chainId;
    this.queueSave();
  }

  /** The network configuration of "api/config", plus the token list for tools. */
  networkConfig() {
    const t = this.ledger.token;
    return {
      chainId: this.chainId,
      network: networkName(this.settings, this.chainId),
      explorer: this.settings.explorer,
      faucet: this.settings.faucetUrl,
      minDesktopVersion: this.settings.minVersion,
      tokens: [{ address: t.address, symbol: t.symbol, name: t.name, decimals: t.decimals }],
    };
  }

  /** Saves once after the current burst of changes. */
  queueSave() {
    if (!this.store || this.saveQueued) return;
    this.saveQueued = true;
    queueMicrotask(() => this.saveNow());
  }

  saveNow() {
    this.saveQueued = false;
    if (!this.store) return;
    for (const [id, ledger] of this.ledgers) this.saved[id] = ledger.toJSON();
    try {
      this.store.save(this.saved);
    } catch (e) {
      this.log(`cannot save the state file: ${e.message}`);
    }
  }

  log(line) {
    process.stderr.write(`devnet: ${line}\n`);
  }

  async listen() {
    await new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(this.settings.port, HOST, resolve);
    });
    this.port = this.server.address().port;
    this.url = `http://${HOST}:${this.port}/`;
    if (this.settings.blockTime > 0) this.timer = setInterval(() => this.#mineOnTime(), this.settings.blockTime);
  }

  // A block that fails changes nothing (see Ledger.mine); the devnet says so and mines on.
  #mineOnTime() {
    try {
      this.ledger.mine();
    } catch (e) {
      this.log(`mining failed: ${e.stack}`);
    }
  }

  async close() {
    clearInterval(this.timer);
    this.server.closeAllConnections?.();
    await new Promise((resolve) => this.server.close(() => resolve()));
    if (this.store) this.saveNow();
  }
}

/** Starts a devnet with the default settings changed by `overrides` (keys as in settings.js). */
export async function startDevnet(overrides = {}) {
  const devnet = new Devnet({ ...defaultSettings(), ...overrides });
  await devnet.listen();
  return devnet;
}
