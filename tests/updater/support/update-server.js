// A local update server for the updater's tests: HTTPS through node:https with a certificate authority and
// a server certificate for 127.0.0.1 that openssl makes, releases signed by Debian's minisign (the
// independent signer), and routes that each test sets: a release manifest, packages, redirects, stalls.
// Also a driver for the updater's command-line face (build/native/tests/updater/update_probe).
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const root = new URL('../../../', import.meta.url).pathname;
export const probePath = `${root}build/native/tests/updater/update_probe`;
export const standInInstallerPath = `${root}build/native/tests/updater/stand-in-installer`;
export const standInInstaller = () => readFileSync(standInInstallerPath);
// Runs a command with close_range refused as an older kernel refuses it (tests/updater/refuse_close_range.c).
export const refuseCloseRangePath = `${root}build/native/tests/updater/refuse-close-range`;
export const MANIFEST_PATH = '/downloads/wallet/latest.json';

export function makeFolder(label) {
  return mkdtempSync(join(tmpdir(), `vltr-${label}-`));
}

export function removeFolder(folder) {
  rmSync(folder, { recursive: true, force: true });
}

// A certificate authority and a server certificate it signed for 127.0.0.1, as files in folder.
export function makeCertificates(folder) {
  const run = (...args) => execFileSync('openssl', args, { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'] });
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  run('req', '-x509', ...ec, '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '2', '-subj', '/CN=Updater test CA',
    '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign');
  run('req', ...ec, '-keyout', 'server.key', '-out', 'server.csr', '-subj', '/CN=127.0.0.1');
  writeFileSync(join(folder, 'server.ext'), 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n');
  run('x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial',
    '-out', 'server.pem', '-days', '2', '-extfile', 'server.ext');
  return {
    caFile: join(folder, 'ca.pem'),
    cert: readFileSync(join(folder, 'server.pem')),
    key: readFileSync(join(folder, 'server.key')),
  };
}

// A minisign key pair in folder (made there unless the folder has one); signatures come back as the
// release manifest carries them (Base64 of the signature file).
export class Minisign {
  constructor(folder) {
    this.folder = folder;
    if (!existsSync(join(folder, 'key.sec')))
      execFileSync('minisign', ['-G', '-W', '-p', 'key.pub', '-s', 'key.sec'], { cwd: folder, stdio: 'ignore' });
  }

  publicKey() {
    return readFileSync(join(this.folder, 'key.pub')).toString('base64');
  }

  sign(bytes, trustedComment, { legacy = false } = {}) {
    writeFileSync(join(this.folder, 'package'), bytes);
    const args = ['-S', '-s', 'key.sec', '-m', 'package', '-x', 'package.minisig', '-t', trustedComment];
    if (legacy) args.push('-l');
    execFileSync('minisign', args, { cwd: this.folder, stdio: 'ignore' });
    return readFileSync(join(this.folder, 'package.minisig')).toString('base64');
  }
}

// What a route answers.
export const answer = {
  json: (value) => (req, res) => {
    res.setHeader('Content-Type', 'application/json');
    res.end(JSON.stringify(value));
  },
  bytes: (bytes, { chunked = false } = {}) => (req, res) => {
    res.setHeader('Content-Type', 'application/octet-stream');
    if (!chunked) res.setHeader('Content-Length', bytes.length);
    res.end(bytes);
  },
  status: (code) => (req, res) => {
    res.statusCode = code;
    res.end('no');
  },
  redirect: (location) => (req, res) => {
    res.statusCode = 302;
    res.setHeader('Location', location);
    res.end();
  },
  // Sends the head and the first bytes, then nothing more, keeping the connection open.
  stall: (firstBytes = Buffer.alloc(0)) => (req, res) => {
    res.setHeader('Content-Type', 'application/octet-stream');
    res.writeHead(200);
    res.write(firstBytes);
  },
};

// An HTTPS server on 127.0.0.1 (or plain HTTP) whose answers the test sets by path, on the given port or
// on one the system picks. Every request is kept with its headers.
export async function startServer({ cert, key, port: wanted = 0 } = {}) {
  const routes = new Map();
  const requests = [];
  const handler = (req, res) => {
    requests.push({ path: req.url, headers: req.headers });
    const route = routes.get(req.url);
    if (route) route(req, res);
    else answer.status(404)(req, res);
  };
  const server = cert ? https.createServer({ cert, key }, handler) : http.createServer(handler);
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(wanted, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  const origin = `${cert ? 'https' : 'http'}://127.0.0.1:${port}`;
  return {
    port,
    origin,
    routes,
    requests,
    async close() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// The updater's command-line face: one command a line, one JSON answer a line; its standard error is kept.
// With a refusal ("no-cloexec-flag" or "no-close-range"), it runs as on an older kernel.
export class UpdateProbe {
  constructor({ endpoint, caFile, publicKey, timeLimitMs, maxPackageBytes, refusal, env = {} }) {
    const args = ['--endpoint', endpoint, '--ca', caFile, '--key', publicKey];
    if (timeLimitMs) args.push('--time-limit-ms', String(timeLimitMs));
    if (maxPackageBytes) args.push('--max-package-bytes', String(maxPackageBytes));
    // The test server is on loopback: no proxy of the surroundings stands between.
    const environment = { ...process.env, no_proxy: '127.0.0.1', ...env };
    const [command, commandArgs] = refusal ? [refuseCloseRangePath, [refusal, probePath, ...args]] : [probePath, args];
    this.child = spawn(command, commandArgs, { env: environment, stdio: ['pipe', 'pipe', 'pipe'] });
    this.stderr = '';
    this.child.stderr.on('data', (chunk) => (this.stderr += chunk));
    this.lines = [];
    this.waiting = [];
    createInterface({ input: this.child.stdout }).on('line', (line) => {
      const next = this.waiting.shift();
      if (next) next(JSON.parse(line));
      else this.lines.push(JSON.parse(line));
    });
    // A probe that ends answers every command still waiting with null.
    this.exited = new Promise((resolve) =>
      this.child.on('close', (code, signal) => {
        for (const next of this.waiting.splice(0)) next(null);
        resolve({ code, signal });
      }),
    );
  }

  // The command's answer (for an install that starts its installer, the report of the clean-up before
  // the process ends).
  send(command) {
    this.child.stdin.write(`${command}\n`);
    return this.next();
  }

  // The next answer, without a command (an install that runs the hook answers twice).
  next() {
    if (this.lines.length) return Promise.resolve(this.lines.shift());
    return new Promise((resolve) => this.waiting.push(resolve));
  }

  async available() {
    return (await this.send('available')).available;
  }

  async end() {
    this.child.stdin.end();
    return this.exited;
  }
}
