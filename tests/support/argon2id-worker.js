// Argon2id of hash-wasm on a worker thread of its own, for the suites that check a keystore with the strong
// setting (256 MiB, 8 passes). That derivation keeps a thread busy for seconds, and for far longer on a loaded
// machine. Run on the test's own thread, it would hold up the devnet that the same thread serves: the page's
// or the program's requests would wait in the socket's queue and be read in one burst once it ends, and the
// devnet's limit of 10 requests a second would refuse them.
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';
import { argon2id } from 'hash-wasm';

/** The key hash-wasm's argon2id derives from `options` (outputType 'binary' is implied), as a Buffer. */
export function argon2idOnWorker(options) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL(import.meta.url), { workerData: { argon2id: options } });
    worker.once('message', (key) => resolve(Buffer.from(key.buffer, key.byteOffset, key.byteLength)));
    worker.once('error', reject);
    // After the message this changes nothing: a promise settles once.
    worker.once('exit', (code) => reject(new Error(`the Argon2id worker ended (code ${code}) without a key`)));
  });
}

if (!isMainThread && workerData?.argon2id) {
  const key = await argon2id({ ...workerData.argon2id, outputType: 'binary' });
  parentPort.postMessage(key, [key.buffer]);
}
