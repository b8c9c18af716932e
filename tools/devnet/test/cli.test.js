// `node tools/devnet`: the command line, the ready line, 127.0.0.1 only, and the state file.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { makeWallet } from '../test-support/wallet.js';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

async function freePort() {
  const srv = net.createServer().listen(0, '127.0.0.1');
  await once(srv, 'listening');
  const { port } = srv.address();
  srv.close();
  await once(srv, 'close');
  return port;
}

/** Starts `node tools/devnet ...args` from the repository root and waits for its ready line. */
async function start(args) {
  const child = spawn(process.execPath, ['tools/devnet', ...args], { cwd: repo, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  child.stdout.setEncoding('utf8');
  const line = await new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve(out.split('\n')[0]);
    });
    child.once('exit', (code) => reject(new Error(`devnet exited with ${code}`)));
    setTimeout(() => reject(new Error('no ready line within 10 s')), 10_000).unref();
  });
  const stop = async () => {
    child.kill('SIGTERM');
    const [code] = await once(child, 'exit');
    return code;
  };
  return { child, line, stop };
}

async function rpc(base, method, params = []) {
  const res = await fetch(base + 'rpc', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ jsonrpc: '2.0', id: 1, method, params }) });
  return (await res.json()).result;
}

test('--help lists the settings', () => {
  const r = spawnSync(process.execPath, ['tools/devnet', '--help'], { cwd: repo, encoding: 'utf8' });
  assert.equal(r.status, 0);
  for (const flag of ['--port', '--chain', '--state', '--block-time', '--base-fee', '--tip', '--faucet', '--faucet-tokens', '--token-address', '--network', '--explorer', '--faucet-url', '--min-version', '--cors-origin', '--rate-limit', '--no-admin', '--log', '--help']) {
    assert.match(r.stdout, new RegExp(`^  ${flag}\\b`, 'm'), flag);
  }
  assert.match(r.stdout, /default: 79791/);
});

test('a bad setting stops it with exit code 2 and a message', () => {
  for (const args of [['--port', 'x'], ['--bogus'], ['--chain'], ['--faucet', '1.2.3'], ['--log=1']]) {
    const r = spawnSync(process.execPath, ['tools/devnet', ...args], { cwd: repo, encoding: 'utf8' });
    assert.equal(r.status, 2, args.join(' '));
    assert.match(r.stderr, /^devnet: /);
  }
});

test('--port N serves on 127.0.0.1:N, chain 79791, faucet on', { timeout: 30_000 }, async () => {
  const port = await freePort();
  const d = await start(['--port', String(port)]);
  try {
    const base = `http://127.0.0.1:${port}/`;
    assert.match(d.line, new RegExp(`^devnet listening on ${base} chain 79791 token Q[0-9a-f]{128}$`));
    assert.equal(await rpc(base, 'vltr_chainId'), '0x137af');
    const fresh = makeWallet(41).address;
    assert.equal(BigInt(await rpc(base, 'vltr_getBalance', [fresh, 'latest'])), 100n * 10n ** 18n);
    // not reachable on another interface of this machine
    const other = Object.values(os.networkInterfaces()).flat().find((i) => i && i.family === 'IPv4' && !i.internal);
    if (other) {
      const outcome = await new Promise((resolve) => {
        const sock = net.connect(port, other.address);
        sock.setTimeout(2000, () => (sock.destroy(), resolve('timeout')));
        sock.once('connect', () => (sock.destroy(), resolve('connected')));
        sock.once('error', (e) => resolve(e.code));
      });
      assert.notEqual(outcome, 'connected', `not listening on ${other.address}`);
    }
  } finally {
    assert.equal(await d.stop(), 0, 'SIGTERM ends it with exit code 0');
  }
});

test('--state keeps the ledgers between runs; --chain picks the chain', { timeout: 30_000 }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devnet-state-'));
  const file = path.join(dir, 'state.json');
  const who = makeWallet(42).address;
  try {
    let d = await start(['--port', '0', '--state', file, '--chain', '79793', '--faucet', '2.5']);
    let base = d.line.match(/(http:\S+)/)[1];
    assert.equal(await rpc(base, 'vltr_chainId'), '0x137b1');
    assert.equal(BigInt(await rpc(base, 'vltr_getBalance', [who, 'latest'])), 25n * 10n ** 17n);
    const height = await rpc(base, 'vltr_blockNumber');
    await d.stop();
    assert.ok(fs.existsSync(file));

    d = await start(['--port', '0', '--state', file, '--chain', '79793', '--faucet', '2.5']);
    base = d.line.match(/(http:\S+)/)[1];
    assert.equal(BigInt(await rpc(base, 'vltr_getBalance', [who, 'latest'])), 25n * 10n ** 17n, 'kept, and no second grant');
    assert.equal(await rpc(base, 'vltr_blockNumber'), height);
    const history = await (await fetch(`${base}api/history?address=${who}`)).json();
    assert.equal(history.txs.length, 1);
    await d.stop();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
