// Installs through the real update service against a local HTTPS server, with releases signed by Debian's
// minisign: the stand-in installer starts in passive mode from a private folder once the package is
// verified, after the before-exit hook has held the keystore lock and cleared a copied secret; every
// tampered or unsafe release is refused with "E_UPDATE_FAILED: …", and the busy flag is cleared so that
// the next attempt goes through.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import {
  MANIFEST_PATH, Minisign, UpdateProbe, answer, makeCertificates, makeFolder, removeFolder, standInInstaller,
  startServer,
} from './support/update-server.js';

const VERSION = '0.1.12';
const PACKAGE_PATH = `/downloads/wallet/veltranoma-wallet-${VERSION}`;
const SECRET = 'abandon ability able about above absent';

let folder;
let tls;
let minisign;
let otherMinisign;
let installer;
before(() => {
  folder = makeFolder('update-install');
  tls = makeCertificates(folder);
  minisign = new Minisign(makeFolder('update-key'));
  otherMinisign = new Minisign(makeFolder('other-key'));
  installer = standInInstaller();
});
after(() => {
  removeFolder(folder);
  removeFolder(minisign.folder);
  removeFolder(otherMinisign.folder);
});

// The signature file with its signature line's key id replaced by keyIdOf's.
function withKeyIdOf(signature, keyIdOf) {
  const lines = Buffer.from(signature, 'base64').toString().split('\n');
  const line = Buffer.from(lines[1], 'base64');
  const keyLine = Buffer.from(Buffer.from(keyIdOf, 'base64').toString().split('\n')[1], 'base64');
  keyLine.copy(line, 2, 2, 10);
  lines[1] = line.toString('base64');
  return Buffer.from(lines.join('\n')).toString('base64');
}

function flipped(bytes) {
  const copy = Buffer.from(bytes);
  copy[copy.length >> 1] ^= 0x01;
  return copy;
}

// Sets up a server, a plain HTTP server for redirects that leave HTTPS, and a probe whose temporary
// folder and installer record are the test's own.
async function surroundings(probeOptions = {}) {
  const server = await startServer(tls);
  const plain = await startServer();
  const work = makeFolder('install-run');
  const record = join(work, 'installer-record');
  const probe = new UpdateProbe({
    endpoint: `${server.origin}${MANIFEST_PATH}`, caFile: tls.caFile, publicKey: minisign.publicKey(),
    env: { TMPDIR: work, VLTR_TEST_INSTALLER_RECORD: record }, ...probeOptions,
  });
  const publish = ({ url = `${server.origin}${PACKAGE_PATH}`, signature, packageRoute }) => {
    server.routes.set(MANIFEST_PATH, answer.json({
      version: VERSION, platforms: { 'linux-x86_64': { url, signature } },
    }));
    if (packageRoute) server.routes.set(PACKAGE_PATH, packageRoute);
  };
  const publishGood = () => publish({ signature: minisign.sign(installer, `version:${VERSION}`), packageRoute: answer.bytes(installer) });
  const close = async () => {
    if (probe.child.exitCode === null) probe.child.kill();
    await server.close();
    await plain.close();
    removeFolder(work);
  };
  return { server, plain, work, record, probe, publish, publishGood, close };
}

// The installers' private folders in the probe's temporary folder.
function installerFolders(work) {
  return readdirSync(work).filter((name) => name.startsWith('veltranoma-wallet-update-'));
}

// Waits (at most about 10 s) for the stand-in installer's record.
async function installerRecord(record) {
  for (let i = 0; i < 200 && !existsSync(record); i++) await new Promise((r) => setTimeout(r, 50));
  return existsSync(record) ? readFileSync(record, 'utf8') : null;
}

// The successful end of an install: the hook's report, the process ending with 0, the installer run in
// passive mode in a session of its own, with standard input, output and error only, from a private folder.
async function expectInstalled(s, cleanUp) {
  assert.deepEqual(cleanUp, { clean_up: true, keystore_held: true, clipboard: null },
    'the hook held the keystore lock and cleared the copied secret before the installer started');
  // An installer that cannot start is answered, and the program goes on: that answer is the failure.
  const ended = await s.probe.next().then((answer) => (answer === null ? s.probe.exited : { answer }));
  assert.deepEqual(ended, { code: 0, signal: null }, 'the program ends with exit code 0');
  assert.equal(await installerRecord(s.record), 'ran\nsession leader: yes\ndescriptors: 0 1 2\nargument: --passive\n');
  const folders = installerFolders(s.work);
  assert.equal(folders.length, 1);
  assert.match(folders[0], /^veltranoma-wallet-update-[A-Za-z0-9]{6}$/);
  const privateFolder = join(s.work, folders[0]);
  assert.equal(statSync(privateFolder).mode & 0o777, 0o700, 'the folder is closed to other users');
  const written = join(privateFolder, 'veltranoma-wallet-installer');
  assert.equal(statSync(written).mode & 0o777, 0o700);
  assert.deepEqual(readFileSync(written), installer);
}

// The same installs on older kernels, as refuse-close-range makes them for the probe: 5.9 and 5.10 refuse
// close_range's close-on-exec flag, earlier kernels have no close_range. The installer still gets only
// standard input, output and error.
const KERNELS = [['this kernel', null], ['a 5.10 kernel', 'no-cloexec-flag'], ['a kernel before 5.9', 'no-close-range']];

for (const [kernel, refusal] of KERNELS) {
  describe(`install against a local HTTPS server, on ${kernel}`, () => {
    for (const [form, legacy] of [['prehashed', false], ['legacy', true]]) {
      test(`a release signed in minisign's ${form} form installs`, async () => {
        const s = await surroundings({ refusal });
        try {
          s.publish({ signature: minisign.sign(installer, `version:${VERSION}`, { legacy }), packageRoute: answer.bytes(installer) });
          assert.deepEqual(await s.probe.send(`copy ${SECRET}`), { copied: true });
          await s.probe.send('check');
          assert.equal(await s.probe.available(), VERSION);
          await expectInstalled(s, await s.probe.send('install'));
          const download = s.server.requests.find((r) => r.path === PACKAGE_PATH);
          assert.equal(download.headers.accept, 'application/octet-stream');
          assert.equal(download.headers['user-agent'], 'veltranoma-wallet/0.1.11');
        } finally {
          await s.close();
        }
      });
    }

    test('a redirect that stays on HTTPS is followed', async () => {
      const s = await surroundings({ refusal });
      try {
        s.server.routes.set('/moved', answer.bytes(installer, { chunked: true }));
        s.publish({ signature: minisign.sign(installer, `version:${VERSION}`), packageRoute: answer.redirect(`${s.server.origin}/moved`) });
        await s.probe.send('check');
        await expectInstalled(s, await s.probe.send('install'));
      } finally {
        await s.close();
      }
    });

    test('without a pending release, and twice for the same release when the first fails', async () => {
      const s = await surroundings({ refusal });
      try {
        assert.deepEqual(await s.probe.send('install'), { reply: 'E_NO_UPDATE', busy: false, keystore_held: false });
        s.publish({ signature: minisign.sign(installer, `version:${VERSION}`), packageRoute: answer.status(404) });
        await s.probe.send('check');
        for (let attempt = 0; attempt < 2; attempt++) {
          assert.deepEqual(await s.probe.send('install'),
            { reply: 'E_UPDATE_FAILED: Download request failed with status: 404', busy: false, keystore_held: false });
          assert.equal(await s.probe.available(), VERSION, 'the release is still offered');
        }
        s.server.routes.set(PACKAGE_PATH, answer.bytes(installer));
        await expectInstalled(s, await s.probe.send('install'));
      } finally {
        await s.close();
      }
    });

    // Each tampered or unsafe release: what the server publishes, the probe's options, and the start of
    // the failure text after "E_UPDATE_FAILED: ".
    const signedWell = (bytes) => minisign.sign(bytes, `version:${VERSION}`);
    const cases = [
      ['one flipped byte in the package', () => ({ signature: signedWell(installer), packageRoute: answer.bytes(flipped(installer)) }),
        {}, 'signature: the package does not match its signature'],
      ['a signature by another key, labelled with the update key\'s id',
        () => ({ signature: withKeyIdOf(otherMinisign.sign(installer, `version:${VERSION}`), minisign.publicKey()), packageRoute: answer.bytes(installer) }),
        {}, 'signature: the package does not match its signature'],
      ['a signature by another key', () => ({ signature: otherMinisign.sign(installer, `version:${VERSION}`), packageRoute: answer.bytes(installer) }),
        {}, 'signature: made with key '],
      ['a key id that does not match', () => ({ signature: withKeyIdOf(signedWell(installer), otherMinisign.publicKey()), packageRoute: answer.bytes(installer) }),
        {}, 'signature: made with key '],
      ['a valid signature whose trusted comment names another version',
        () => ({ signature: minisign.sign(installer, 'version:0.1.13'), packageRoute: answer.bytes(installer) }),
        {}, `signature: not signed for version ${VERSION}`],
      ['a truncated signature', () => ({ signature: signedWell(installer).slice(0, -12), packageRoute: answer.bytes(installer) }),
        {}, 'signature: '],
      ['an http:// package address', (s) => {
        s.plain.routes.set(PACKAGE_PATH, answer.bytes(installer));
        return { url: `${s.plain.origin}${PACKAGE_PATH}`, signature: signedWell(installer) };
      }, {}, 'download: only HTTPS addresses are allowed'],
      ['a redirect to http://', (s) => {
        s.plain.routes.set(PACKAGE_PATH, answer.bytes(installer));
        return { signature: signedWell(installer), packageRoute: answer.redirect(`${s.plain.origin}${PACKAGE_PATH}`) };
      }, {}, 'download: only HTTPS addresses are allowed'],
      // The cap is the good installer's own size, which the retry still downloads.
      ['a package above the cap, its length announced', () => {
        const larger = Buffer.concat([installer, Buffer.from([0])]);
        return { signature: signedWell(larger), packageRoute: answer.bytes(larger) };
      }, { maxPackageBytes: installer.length }, `download: the answer is larger than ${installer.length} bytes`],
      ['a package above the cap, sent without a length, then stalling', () => {
        const larger = Buffer.concat([installer, Buffer.from([0])]);
        return {
          signature: signedWell(larger),
          packageRoute: (req, res) => {
            res.writeHead(200);
            res.write(larger);
          },
        };
      }, { maxPackageBytes: installer.length, timeLimitMs: 15000 }, `download: the answer is larger than ${installer.length} bytes`],
      ['a server that stalls past the time limit', () => ({ signature: signedWell(installer), packageRoute: answer.stall(installer.subarray(0, 100)) }),
        { timeLimitMs: 1500 }, 'download: Operation timed out after '],
      ['a Windows program', () => {
        const windows = Buffer.concat([Buffer.from('MZ'), installer.subarray(2)]);
        return { signature: signedWell(windows), packageRoute: answer.bytes(windows) };
      }, {}, 'the package is a Windows installer, which cannot run here'],
      ['a Windows Installer database', () => {
        const msi = Buffer.concat([Buffer.from('d0cf11e0a1b11ae1', 'hex'), installer.subarray(8)]);
        return { signature: signedWell(msi), packageRoute: answer.bytes(msi) };
      }, {}, 'the package is a Windows installer, which cannot run here'],
      ['unknown bytes', () => {
        const script = Buffer.from('#!/bin/sh\ntouch /tmp/should-never-run\n');
        return { signature: signedWell(script), packageRoute: answer.bytes(script) };
      }, {}, 'the package is not an installer'],
    ];

    for (const [name, published, probeOptions, failure] of cases) {
      test(`refused: ${name}; then a good release installs`, async () => {
        const s = await surroundings({ ...probeOptions, refusal });
        try {
          assert.deepEqual(await s.probe.send(`copy ${SECRET}`), { copied: true });
          s.publish(published(s));
          await s.probe.send('check');
          assert.equal(await s.probe.available(), VERSION);
          const started = Date.now();
          const refused = await s.probe.send('install');
          assert.ok(refused.reply.startsWith(`E_UPDATE_FAILED: ${failure}`), `${refused.reply} starts with ${failure}`);
          assert.equal(refused.busy, false, 'UPDATE_BUSY is cleared');
          assert.equal(refused.keystore_held, false);
          if (name.includes('without a length')) assert.ok(Date.now() - started < 5000, 'fails without waiting for the rest');
          if (name.includes('stalls')) {
            // The time the transfer took, as curl measured it: the limit of 1.5 s ended it, not the default
            // 20 s; on a busy machine it may be noticed late.
            const ms = Number(/after (\d+) milliseconds/.exec(refused.reply)?.[1]);
            assert.ok(ms >= 1500 && ms < 15000, refused.reply);
          }
          assert.equal(existsSync(s.record), false, 'no installer ran');
          assert.deepEqual(installerFolders(s.work), [], 'no installer was written');

          s.publishGood();
          await s.probe.send('check');
          await expectInstalled(s, await s.probe.send('install'));
        } finally {
          await s.close();
        }
      });
    }

    // The program's exit begins half a second into a download that the server stalls: the request is cut off
    // at once rather than at its 20-s limit, no installer starts, and the install reports its failure as any
    // other (the reply goes nowhere in the program, whose window has gone).
    test('an install abandoned at exit ends its download at once and starts nothing', async () => {
      const s = await surroundings({ refusal });
      try {
        s.publish({ signature: signedWell(installer), packageRoute: answer.stall(installer.subarray(0, 100)) });
        await s.probe.send('check');
        const { took_ms: took, ...abandoned } = await s.probe.send('install-abandoned 500');
        assert.deepEqual(abandoned, { reply: 'E_UPDATE_FAILED: download: cancelled', busy: false, keystore_held: false });
        assert.ok(took < 2500, `the install ended ${took} ms after it began`);
        assert.equal(existsSync(s.record), false, 'no installer ran');
        assert.deepEqual(installerFolders(s.work), [], 'no installer was written');
      } finally {
        await s.close();
      }
    });

    test('an installer that cannot start after the hook: the keystore lock goes back and a retry works', async () => {
      const s = await surroundings({ refusal });
      try {
        const broken = Buffer.concat([installer.subarray(0, 4), Buffer.from('not a program')]);
        s.publish({ signature: signedWell(broken), packageRoute: answer.bytes(broken) });
        assert.deepEqual(await s.probe.send(`copy ${SECRET}`), { copied: true });
        await s.probe.send('check');
        assert.deepEqual(await s.probe.send('install'), { clean_up: true, keystore_held: true, clipboard: null });
        assert.deepEqual(await s.probe.next(),
          { reply: 'E_UPDATE_FAILED: cannot start the installer: Exec format error', busy: false, keystore_held: false });
        assert.deepEqual(installerFolders(s.work), [], 'the installer that did not start was removed');
        s.publishGood();
        await s.probe.send('check');
        await expectInstalled(s, await s.probe.send('install'));
      } finally {
        await s.close();
      }
    });
  });
}
