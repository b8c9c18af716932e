#!/usr/bin/env node
// `node tools/devnet [settings]`: starts the local wallet server and node on 127.0.0.1.
import { parseArgs, helpText } from './cli.js';
import { startDevnet } from './devnet.js';
import { SettingError } from './settings.js';

let settings;
try {
  settings = parseArgs(process.argv.slice(2));
} catch (e) {
  if (!(e instanceof SettingError)) throw e;
  process.stderr.write(`devnet: ${e.message}\n`);
  process.exit(2);
}
if (settings.help) {
  process.stdout.write(helpText());
  process.exit(0);
}

const devnet = await startDevnet(settings).catch((e) => {
  process.stderr.write(`devnet: cannot start: ${e.message}\n`);
  process.exit(1);
});
// The first line is the ready signal for scripts: the wallet server's base address (apiBase).
process.stdout.write(`devnet listening on ${devnet.url} chain ${devnet.chainId} token ${devnet.ledger.token.address}\n`);

let stopping = false;
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, async () => {
    if (stopping) return;
    stopping = true;
    await devnet.close();
    process.exit(0);
  });
}
