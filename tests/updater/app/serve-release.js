// The update server of the whole-program test: it makes the certificate authority that the test program
// trusts (its ca.pem goes into the given folder, a path compiled into that program) and serves, on the
// program's port, a release 0.1.12 whose package is the stand-in installer, signed with the test key.
// It writes "ready" into the ready file once it listens, and runs until it is ended. With "trickle" last,
// the package comes slowly, in 140 pieces 100 ms apart (14 s in all, within the program's 20-s limit);
// a download cut off before its end is reported on the standard output.
//   node serve-release.js PORT TLS_FOLDER KEY_FOLDER INSTALLER READY_FILE [trickle]
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { MANIFEST_PATH, Minisign, answer, makeCertificates, startServer } from '../support/update-server.js';

const [port, tlsFolder, keyFolder, installerPath, readyFile, pace] = process.argv.slice(2);
mkdirSync(tlsFolder, { recursive: true });
const tls = makeCertificates(tlsFolder);
const installer = readFileSync(installerPath);
const server = await startServer({ ...tls, port: Number(port) });
server.routes.set(MANIFEST_PATH, answer.json({
  version: '0.1.12',
  notes: 'A stand-in release',
  pub_date: new Date().toISOString(),
  platforms: {
    'linux-x86_64': {
      url: `${server.origin}/downloads/wallet/veltranoma-wallet-0.1.12`,
      signature: new Minisign(keyFolder).sign(installer, 'version:0.1.12'),
    },
  },
}));
const trickle = (bytes) => (req, res) => {
  res.setHeader('Content-Type', 'application/octet-stream');
  res.setHeader('Content-Length', bytes.length);
  const piece = Math.ceil(bytes.length / 140);
  let sent = 0;
  const timer = setInterval(() => {
    res.write(bytes.subarray(sent, sent + piece));
    sent += piece;
    if (sent >= bytes.length) {
      clearInterval(timer);
      res.end();
    }
  }, 100);
  res.on('close', () => {
    clearInterval(timer);
    if (sent < bytes.length) console.log(`download cut off after ${sent} of ${bytes.length} bytes`);
  });
};
server.routes.set('/downloads/wallet/veltranoma-wallet-0.1.12', pace === 'trickle' ? trickle(installer) : answer.bytes(installer));
writeFileSync(readyFile, 'ready\n');
process.on('SIGTERM', async () => {
  for (const { path, headers } of server.requests) console.log(`${path} ${headers.accept}`);
  await server.close();
  process.exit(0);
});
