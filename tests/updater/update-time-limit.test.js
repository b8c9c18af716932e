// The real 20-second limit of the update service's requests, which covers the whole request: a download
// that stalls, and one that keeps trickling, both fail once 20 seconds have passed since the request
// began. (The other suites shorten the limit; this one keeps it, so it takes 20 seconds, its cases side
// by side.)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import {
  MANIFEST_PATH, Minisign, UpdateProbe, answer, makeCertificates, makeFolder, removeFolder, standInInstaller,
  startServer,
} from './support/update-server.js';

let folder;
let tls;
let minisign;
before(() => {
  folder = makeFolder('update-limit');
  tls = makeCertificates(folder);
  minisign = new Minisign(folder);
});
after(() => removeFolder(folder));

const trickle = (bytes) => (req, res) => {
  res.writeHead(200, { 'Content-Length': bytes.length });
  let sent = 0;
  const timer = setInterval(() => {
    if (sent < bytes.length && !res.destroyed) res.write(bytes.subarray(sent, ++sent));
    else clearInterval(timer);
  }, 250);
  res.on('close', () => clearInterval(timer));
};

describe('the 20-second limit, in real time', { concurrency: true }, () => {
  for (const [name, route] of [['a download that stalls', (bytes) => answer.stall(bytes.subarray(0, 100))],
    ['a download that keeps trickling', trickle]]) {
    test(name, async () => {
      const installer = standInInstaller();
      const server = await startServer(tls);
      server.routes.set(MANIFEST_PATH, answer.json({
        version: '0.1.12',
        platforms: { 'linux-x86_64': { url: `${server.origin}/package`, signature: minisign.sign(installer, 'version:0.1.12') } },
      }));
      server.routes.set('/package', route(installer));
      const probe = new UpdateProbe({
        endpoint: `${server.origin}${MANIFEST_PATH}`, caFile: tls.caFile, publicKey: minisign.publicKey(),
        env: { VLTR_TEST_INSTALLER_RECORD: join(folder, 'never') },
      });
      try {
        await probe.send('check');
        assert.equal(await probe.available(), '0.1.12');
        const started = Date.now();
        const refused = await probe.send('install');
        const took = Date.now() - started;
        assert.match(refused.reply, /^E_UPDATE_FAILED: download: Operation timed out after 2\d{4} milliseconds/);
        assert.equal(refused.busy, false);
        assert.ok(took >= 19_900 && took < 23_000, `the install failed after ${took} ms`);
      } finally {
        await probe.end();
        await server.close();
      }
    });
  }
});
