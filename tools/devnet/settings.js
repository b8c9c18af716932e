// The devnet's settings: one table gives the command-line flags, their defaults and the help text.
import { canonicalAddress, labelAddress } from './address.js';

export const DEFAULT_CHAIN = 79791;
/** The sample token's contract address on the devnet: the page's build setting for chain 79791. */
export const DEFAULT_TOKEN_ADDRESS = labelAddress('veltranoma devnet VltrTestToken');
export const FAUCET_ADDRESS = labelAddress('veltranoma devnet faucet');
const PINNED_NAMES = { 79791: 'Testnet', 79793: 'Testnet v2' };
const UNIT = 10n ** 18n;

export class SettingError extends Error {}

function integer(min, max) {
  return (text, flag) => {
    if (!/^\d+$/.test(text) || Number(text) < min || Number(text) > max) {
      throw new SettingError(`${flag}: a whole number from ${min} to ${max}`);
    }
    return Number(text);
  };
}

function planck(text, flag) {
  if (!/^\d+$/.test(text)) throw new SettingError(`${flag}: a whole number of planck`);
  return BigInt(text);
}

/** A decimal amount with up to 18 decimals (VLTR or VTT) in the smallest unit. */
function units(text, flag) {
  const m = /^(\d+)(?:\.(\d{1,18}))?$/.exec(text);
  if (!m) throw new SettingError(`${flag}: a decimal amount such as 100 or 0.5`);
  return BigInt(m[1]) * UNIT + BigInt((m[2] ?? '').padEnd(18, '0'));
}

function address(text, flag) {
  const a = canonicalAddress(text);
  if (a === null) throw new SettingError(`${flag}: an address, "Q" and 128 hex digits`);
  return a;
}

const text = (t) => t;

/** name (camelCase key), flag, value name (none for a switch), default, parser, help. */
export const SETTINGS = [
  { key: 'port', flag: '--port', arg: '<n>', default: 7979, parse: integer(0, 65535), help: 'TCP port on 127.0.0.1 (0 picks a free port)' },
  { key: 'chain', flag: '--chain', arg: '<id>', default: DEFAULT_CHAIN, parse: integer(1, Number.MAX_SAFE_INTEGER), help: 'chain ID of the node and of "api/config"' },
  { key: 'state', flag: '--state', arg: '<file>', default: null, parse: text, help: 'keep the ledgers in this JSON file between runs (default: memory only)' },
  { key: 'blockTime', flag: '--block-time', arg: '<ms>', default: 0, parse: integer(0, 3600000), help: '0: a block for each accepted transaction; otherwise a block every <ms>' },
  { key: 'baseFee', flag: '--base-fee', arg: '<planck>', default: 1000000000n, parse: planck, help: 'base fee per gas of new blocks' },
  { key: 'tip', flag: '--tip', arg: '<planck>', default: 1000000000n, parse: planck, help: 'answer of vltr_maxPriorityFeePerGas' },
  { key: 'faucet', flag: '--faucet', arg: '<VLTR>', default: 100n * UNIT, parse: units, help: 'coins an address gets the first time it is seen; 0 turns the faucet off' },
  { key: 'faucetTokens', flag: '--faucet-tokens', arg: '<VTT>', default: 1000n * UNIT, parse: units, help: 'sample tokens an address gets the first time it is seen' },
  { key: 'tokenAddress', flag: '--token-address', arg: '<Q...>', default: DEFAULT_TOKEN_ADDRESS, parse: address, help: 'contract address of the sample token VTT' },
  { key: 'network', flag: '--network', arg: '<name>', default: null, parse: text, help: '"network" of "api/config" (default: Testnet, Testnet v2, or Devnet)' },
  { key: 'explorer', flag: '--explorer', arg: '<url>', default: '', parse: text, help: '"explorer" of "api/config"' },
  { key: 'faucetUrl', flag: '--faucet-url', arg: '<url>', default: '', parse: text, help: '"faucet" of "api/config"' },
  { key: 'minVersion', flag: '--min-version', arg: '<x.y.z>', default: '0.1.0', parse: text, help: '"minDesktopVersion" of "api/config"' },
  { key: 'corsOrigins', flag: '--cors-origin', arg: '<origin>', default: ['vltr://localhost', 'http://127.0.0.1:*', 'http://localhost:*'], parse: text, repeat: true, help: 'page origin allowed by CORS; repeat for several; "host:*" any port; "*" any origin' },
  { key: 'rateLimit', flag: '--rate-limit', arg: '<n>', default: 10, parse: integer(0, 1000000), help: 'requests per second per client address, as the wallet server admits (0: no limit)' },
  { key: 'admin', flag: '--no-admin', default: true, value: false, help: 'turn off the admin endpoint "/admin/" (test knobs)' },
  { key: 'log', flag: '--log', default: false, value: true, help: 'log each request to the standard error stream' },
  { key: 'help', flag: '--help', default: false, value: true, help: 'show this help and exit' },
];

export function defaultSettings() {
  const s = {};
  for (const d of SETTINGS) s[d.key] = Array.isArray(d.default) ? [...d.default] : d.default;
  return s;
}

export function networkName(settings, chainId) {
  return settings.network ?? PINNED_NAMES[chainId] ?? 'Devnet';
}

export function ledgerOptions(settings, chainId) {
  return {
    chainId,
    baseFee: settings.baseFee,
    tip: settings.tip,
    faucetAmount: settings.faucet,
    faucetTokens: settings.faucetTokens,
    faucetAddress: FAUCET_ADDRESS,
    token: { address: settings.tokenAddress },
    automine: settings.blockTime === 0,
  };
}
