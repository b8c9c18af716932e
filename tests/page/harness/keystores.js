// Wallets and keystore texts for the page tests. The keystores are written here, independently of the
// module: Argon2id from hash-wasm and AES-256-GCM from Node's crypto, in the layout the module writes. They
// use a small key-derivation setting, so that unlocking them in the page takes milliseconds; only the flows
// that write a keystore pay for the strong setting. The address comes from the real module (importHexSeed).
import { createCipheriv, createDecipheriv, randomBytes, randomUUID } from 'node:crypto';
import { argon2id } from 'hash-wasm';
import { argon2idOnWorker } from '../../support/argon2id-worker.js';
import { loadVltrWallet } from '../../support/vltr-module.js';

let module;
async function vltrWallet() {
  module ??= loadVltrWallet();
  return module;
}

/** The extended seed (descriptor 01 00 00 and 48 seed bytes) as 102 hex digits. */
export function newSeedHex() {
  return '010000' + randomBytes(48).toString('hex');
}

/** A wallet: its hex seed, checksum address, and recovery phrase, read through the real module. */
export async function wallet(seedHex = newSeedHex()) {
  const w = await vltrWallet();
  const imported = w.importHexSeed(seedHex);
  if (!imported.ok) throw new Error(`importHexSeed: ${imported.error}`);
  const phrase = w.mnemonic();
  w.lock();
  return { seedHex, address: imported.value.address, phrase: phrase.value };
}

/** A keystore text of `wallet` under `password`, with t passes and m KiB. */
export async function keystore(wallet, password, { t = 1, m = 64 } = {}) {
  const salt = randomBytes(32);
  const iv = randomBytes(12);
  const key = await argon2id({ password, salt, iterations: t, memorySize: m, parallelism: 1, hashLength: 32, outputType: 'binary' });
  const cipher = createCipheriv('aes-256-gcm', key, iv);
  const sealed = Buffer.concat([cipher.update(Buffer.from(wallet.seedHex, 'hex')), cipher.final(), cipher.getAuthTag()]);
  return JSON.stringify({
    address: 'Q' + wallet.address.slice(1).toLowerCase(),
    crypto: {
      cipher: 'aes-256-gcm',
      ciphertext: sealed.toString('hex'),
      cipherparams: { iv: iv.toString('hex') },
      kdf: 'argon2id',
      kdfparams: { dklen: 32, m, p: 1, salt: salt.toString('hex'), t },
    },
    id: randomUUID(),
    version: 1,
  });
}

/** The same keystore padded with blanks after the object to exactly `bytes` bytes (still one JSON value). */
export function padded(text, bytes) {
  const size = Buffer.byteLength(text, 'utf8');
  if (size > bytes) throw new Error(`keystore already ${size} bytes`);
  return text + ' '.repeat(bytes - size);
}

/**
 * The extended seed (hex) in a keystore text, decrypted here without the module. The key is derived on a
 * worker, since the keystores the page writes carry the strong setting and the test's devnet is served by
 * this thread while the page is open.
 */
export async function decryptSeed(text, password) {
  const { crypto: c } = JSON.parse(text);
  const k = c.kdfparams;
  const key = await argon2idOnWorker({ password, salt: Buffer.from(k.salt, 'hex'), iterations: k.t, memorySize: k.m,
    parallelism: k.p, hashLength: k.dklen });
  const sealed = Buffer.from(c.ciphertext, 'hex');
  const d = createDecipheriv('aes-256-gcm', key, Buffer.from(c.cipherparams.iv, 'hex'));
  d.setAuthTag(sealed.subarray(-16));
  return Buffer.concat([d.update(sealed.subarray(0, -16)), d.final()]).toString('hex');
}
