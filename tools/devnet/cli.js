// Command-line arguments to settings, and the help text, both from the table in settings.js.
import { SETTINGS, SettingError, defaultSettings } from './settings.js';

export function parseArgs(argv) {
  const s = defaultSettings();
  const given = new Set();
  for (let i = 0; i < argv.length; i++) {
    let [flag, inline] = argv[i].split(/=(.*)/s, 2);
    const d = SETTINGS.find((x) => x.flag === flag);
    if (!d) throw new SettingError(`unknown argument ${argv[i]} (see --help)`);
    if (!d.arg) {
      if (inline !== undefined) throw new SettingError(`${flag} takes no value`);
      s[d.key] = d.value;
      continue;
    }
    const raw = inline ?? argv[++i];
    if (raw === undefined) throw new SettingError(`${flag} needs a value ${d.arg}`);
    const v = d.parse(raw, flag);
    if (d.repeat) {
      if (!given.has(d.key)) s[d.key] = [];
      s[d.key].push(v);
    } else s[d.key] = v;
    given.add(d.key);
  }
  return s;
}

function shown(d) {
  if (!d.arg) return '';
  if (d.default === null || d.default === '') return '';
  const v = Array.isArray(d.default) ? d.default.join(' ') : d.key === 'faucet' || d.key === 'faucetTokens' ? String(d.default / 10n ** 18n) : String(d.default);
  return ` (default: ${v})`;
}

export function helpText() {
  const rows = SETTINGS.map((d) => [`  ${d.flag}${d.arg ? ' ' + d.arg : ''}`, d.help + shown(d)]);
  const width = Math.max(...rows.map((r) => r[0].length)) + 2;
  return [
    'Usage: node tools/devnet [settings]',
    '',
    'A local wallet server and node for the Veltranoma Wallet, on 127.0.0.1:',
    '"rpc" (JSON-RPC 2.0, vltr_* methods), "api/config", "api/history?address=", and "/admin/" knobs.',
    '',
    'Settings:',
    ...rows.map(([a, b]) => a.padEnd(width) + b),
    '',
  ].join('\n');
}
