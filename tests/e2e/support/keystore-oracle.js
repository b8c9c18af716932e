// Opens a keystore file the program wrote without the program's own module: Argon2id from hash-wasm (on a
// worker, since the test's thread serves the devnet that the running program talks to), AES-256-GCM from
// Node's crypto, and the wallet's address from the decrypted seed with ML-DSA-87 of @noble/post-quantum and
// SHAKE-256 and SHA-256 of @noble/hashes.
import assert from 'node:assert/strict';
import { createDecipheriv } from 'node:crypto';
import { sha256 } from '@noble/hashes/sha2.js';
import { shake256 } from '@noble/hashes/sha3.js';
import { bytesToHex, concatBytes } from '@noble/hashes/utils.js';
import { ml_dsa87 } from '@noble/post-quantum/ml-dsa.js';
import { argon2idOnWorker } from '../../support/argon2id-worker.js';

/** The strong key-derivation setting every keystore this edition writes must carry. */
export const STRONG_KDF = { t: 8, m: 262144, p: 1, dklen: 32 };

/**
 * Checks the keystore text: version 1, Argon2id with the strong setting, AES-256-GCM; decrypts it with the
 * password and derives the address from the seed inside. Returns the derived address ("Q" and lower case).
 */
export async function openKeystore(text, password) {
  const keystore = JSON.parse(text);
  assert.equal(keystore.version, 1);
  assert.equal(keystore.crypto.kdf, 'argon2id');
  assert.equal(keystore.crypto.cipher, 'aes-256-gcm');
  const { t, m, p, dklen, salt } = keystore.crypto.kdfparams;
  assert.deepEqual({ t, m, p, dklen }, STRONG_KDF, 'the keystore is not written with the strong setting');
  assert.match(salt, /^[0-9a-f]{64}$/);

  const key = await argon2idOnWorker({
    password, salt: Buffer.from(salt, 'hex'), iterations: t, memorySize: m, parallelism: p, hashLength: dklen,
  });
  const sealed = Buffer.from(keystore.crypto.ciphertext, 'hex');
  const decipher = createDecipheriv('aes-256-gcm', key, Buffer.from(keystore.crypto.cipherparams.iv, 'hex'));
  decipher.setAuthTag(sealed.subarray(sealed.length - 16));
  const seed = Buffer.concat([decipher.update(sealed.subarray(0, sealed.length - 16)), decipher.final()]);
  assert.equal(seed.length, 51, 'the sealed seed is the descriptor and 48 bytes');

  const descriptor = seed.subarray(0, 3);
  const { publicKey } = ml_dsa87.keygen(sha256(seed.subarray(3)));
  const address = 'Q' + bytesToHex(shake256(concatBytes(descriptor, publicKey), { dkLen: 64 }));
  seed.fill(0);
  key.fill(0);
  return address;
}

/** An address as "Q" and lower-case hex, whatever its case or prefix ("Q", "0x" or none). */
export function plainAddress(address) {
  return 'Q' + address.replace(/^Q/, '').replace(/^0x/, '').toLowerCase();
}
