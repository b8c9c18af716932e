// The update check of the real update service against a local HTTPS server: what update_available answers
// after each check as the server's release manifest changes, and what is written to standard error.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  MANIFEST_PATH, Minisign, UpdateProbe, answer, makeCertificates, makeFolder, removeFolder, startServer,
} from './support/update-server.js';

let folder;
let tls;
let minisign;
before(() => {
  folder = makeFolder('update-check');
  tls = makeCertificates(folder);
  minisign = new Minisign(folder);
});
after(() => removeFolder(folder));

const linux = (version) => ({ 'linux-x86_64': { url: `https://127.0.0.1/${version}`, signature: 'c2lnbmF0dXJl' } });
const release = (version, platforms = linux(version)) => ({ version, notes: 'notes', pub_date: '2026-11-02T10:00:00Z', platforms });
const DOWN = 'down';

// Each case is a sequence of checks: what the server answers (a release manifest, or DOWN when it is
// gone), then what update_available answers after that check and what the check wrote to standard error.
const cases = [
  ['no newer release: null at every poll', [
    [release('0.1.11'), null, ''],
    [release('0.1.10'), null, ''],
    [release('0.1.11'), null, ''],
  ]],
  ['a newer release is offered after the next check', [
    [release('0.1.11'), null, ''],
    [release('0.1.12'), '0.1.12', ''],
    [release('0.1.12'), '0.1.12', ''],
  ]],
  ['a release at the top level', [
    [{ version: '0.2.0', url: 'https://127.0.0.1/t', signature: 'c2ln' }, '0.2.0', ''],
  ]],
  ['a pre-release is never offered', [
    [release('2.0.0-beta.1'), null, 'updater: bad version\n'],
    [release('0.1.12'), '0.1.12', ''],
    [release('2.0.0-beta.1'), '0.1.12', 'updater: bad version\n'],
  ]],
  ['no entry for this platform: nothing, silently, and the earlier offer is dropped', [
    [release('0.1.12'), '0.1.12', ''],
    [release('0.1.13', { 'windows-x86_64': { url: 'https://127.0.0.1/w.msi', signature: 'c2ln' } }), null, ''],
  ]],
  ['the server down after an update was found: still offered', [
    [release('0.1.12'), '0.1.12', ''],
    [DOWN, '0.1.12', /^updater: cannot fetch the release manifest: .*(Could not connect|Couldn't connect|Connection refused).*\n$/],
  ]],
  ['a six-digit version part is refused', [
    [release('0.1.123456'), null, 'updater: bad version\n'],
  ]],
  ['version 1.2 is refused', [
    [release('1.2'), null, 'updater: release manifest: "version" is not a semantic version\n'],
  ]],
  ['version 1.2.3.4 is refused, and an earlier offer stays', [
    [release('0.1.12'), '0.1.12', ''],
    [release('1.2.3.4'), '0.1.12', 'updater: release manifest: "version" is not a semantic version\n'],
  ]],
  ['a manifest that is not JSON', [
    ['<html>', null, 'updater: release manifest: not valid JSON (at byte 1)\n'],
  ]],
];

describe('update check against a local HTTPS server', () => {
  for (const [name, steps] of cases) {
    test(name, async () => {
      const server = await startServer(tls);
      const probe = new UpdateProbe({
        endpoint: `${server.origin}${MANIFEST_PATH}`, caFile: tls.caFile, publicKey: minisign.publicKey(),
      });
      try {
        for (const [i, [served, expected, stderr]] of steps.entries()) {
          if (served === DOWN) await server.close();
          else server.routes.set(MANIFEST_PATH, typeof served === 'string' ? (req, res) => res.end(served) : answer.json(served));
          probe.stderr = '';
          assert.deepEqual(await probe.send('check'), { checked: true }, `check ${i + 1}`);
          assert.equal(await probe.available(), expected, `update_available after check ${i + 1}`);
          if (stderr instanceof RegExp) assert.match(probe.stderr, stderr, `standard error of check ${i + 1}`);
          else assert.equal(probe.stderr, stderr, `standard error of check ${i + 1}`);
        }
      } finally {
        assert.deepEqual(await probe.end(), { code: 0, signal: null });
        await server.close();
      }
    });
  }

  test('the request: HTTPS to the endpoint, asking for JSON, naming the program', async () => {
    const server = await startServer(tls);
    server.routes.set(MANIFEST_PATH, answer.json(release('0.1.11')));
    const probe = new UpdateProbe({ endpoint: `${server.origin}${MANIFEST_PATH}`, caFile: tls.caFile, publicKey: minisign.publicKey() });
    await probe.send('check');
    await probe.end();
    await server.close();
    assert.equal(server.requests.length, 1);
    assert.equal(server.requests[0].path, MANIFEST_PATH);
    assert.equal(server.requests[0].headers.accept, 'application/json');
    assert.equal(server.requests[0].headers['user-agent'], 'veltranoma-wallet/0.1.11');
    assert.equal(probe.stderr, '');
  });

  test('a server whose certificate the program does not trust is refused', async () => {
    const server = await startServer(tls);
    server.routes.set(MANIFEST_PATH, answer.json(release('0.1.12')));
    const other = makeFolder('other-ca');
    try {
      const untrusted = makeCertificates(other);
      const probe = new UpdateProbe({ endpoint: `${server.origin}${MANIFEST_PATH}`, caFile: untrusted.caFile, publicKey: minisign.publicKey() });
      await probe.send('check');
      assert.equal(await probe.available(), null);
      await probe.end();
      assert.match(probe.stderr, /^updater: cannot fetch the release manifest: .*certificate.*\n$/);
    } finally {
      removeFolder(other);
      await server.close();
    }
  });

  test('a manifest that stalls past the time limit is an error, and the earlier offer stays', async () => {
    const server = await startServer(tls);
    server.routes.set(MANIFEST_PATH, answer.json(release('0.1.12')));
    const probe = new UpdateProbe({
      endpoint: `${server.origin}${MANIFEST_PATH}`, caFile: tls.caFile, publicKey: minisign.publicKey(), timeLimitMs: 1500,
    });
    await probe.send('check');
    assert.equal(await probe.available(), '0.1.12');
    server.routes.set(MANIFEST_PATH, answer.stall(Buffer.from('{"version":')));
    const started = Date.now();
    await probe.send('check');
    const took = Date.now() - started;
    assert.equal(await probe.available(), '0.1.12');
    await probe.end();
    await server.close();
    // libcurl reports when it noticed the limit, which a loaded machine can put some way past it.
    const reported = /^updater: cannot fetch the release manifest: Operation timed out after (\d+) milliseconds/.exec(probe.stderr);
    assert.ok(reported, probe.stderr);
    assert.ok(Number(reported[1]) >= 1500 && Number(reported[1]) < 5000, probe.stderr);
    assert.ok(took >= 1400 && took < 5000, `the check took ${took} ms`);
  });

  test('a manifest above 64 KiB is refused before more is read', async () => {
    const server = await startServer(tls);
    const big = JSON.stringify({ ...release('0.1.12'), padding: 'x'.repeat(64 * 1024) });
    server.routes.set(MANIFEST_PATH, (req, res) => res.end(big));
    const probe = new UpdateProbe({ endpoint: `${server.origin}${MANIFEST_PATH}`, caFile: tls.caFile, publicKey: minisign.publicKey() });
    await probe.send('check');
    assert.equal(await probe.available(), null);
    await probe.end();
    await server.close();
    assert.equal(probe.stderr, 'updater: cannot fetch the release manifest: the answer is larger than 65536 bytes\n');
  });
});
