// `vltrWallet` as the page sees it: the real vltr.wasm started through the real loader. Keys, addresses,
// keystores and signatures are checked against @noble/post-quantum, @noble/hashes and @ethereumjs/rlp.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { sha256 } from '@noble/hashes/sha2.js';
import { shake256 } from '@noble/hashes/sha3.js';
import { bytesToHex, concatBytes } from '@noble/hashes/utils.js';
import { ml_dsa87 } from '@noble/post-quantum/ml-dsa.js';
import { loadModule, moduleMissing as skip } from '../support/vltr-module.js';
import { DESCRIPTOR, verifySigned } from '../support/signed-tx.js';

/** A wallet from a 48-byte seed, derived independently: key seed = SHA-256(seed), ML-DSA-87 from it. */
function oracleWallet(seed = randomBytes(48)) {
  const keySeed = sha256(seed);
  const { publicKey, secretKey } = ml_dsa87.keygen(keySeed);
  const address = 'Q' + bytesToHex(shake256(concatBytes(DESCRIPTOR, publicKey), { dkLen: 64 }));
  return { seed: Uint8Array.from(seed), keySeed, publicKey, secretKey, address, hexSeed: '010000' + bytesToHex(seed) };
}

function ok(envelope) {
  assert.deepEqual(Object.keys(envelope).sort(), ['ok', 'value'], JSON.stringify(envelope));
  assert.equal(envelope.ok, true);
  return envelope.value;
}

function fails(envelope, text) {
  assert.deepEqual(Object.keys(envelope).sort(), ['error', 'ok'], JSON.stringify(envelope));
  assert.equal(envelope.ok, false);
  assert.equal(envelope.error, text);
}

const missing = (x, y) => `runtime error: index out of range [${x}] with length ${y}`;
const kdfOf = (keystore) => {
  const { t, m, p } = JSON.parse(keystore).crypto.kdfparams;
  return { t, m, p };
};
const found = (memory, bytes) => Buffer.from(memory.buffer).indexOf(Buffer.from(bytes)) !== -1;
const recipient = 'Q' + 'c3'.repeat(64);

test('start: one ready event after vltrWallet is set, 14 functions, a new plain envelope per call', { skip }, async () => {
  const { wallet, walletAtReady, readyEvents } = await loadModule();
  assert.equal(readyEvents, 1);
  assert.equal(walletAtReady, wallet);
  assert.deepEqual(Object.keys(wallet).sort(), [
    'create', 'decodeCall', 'exportKeystore', 'importHexSeed', 'importKeystore', 'importMnemonic', 'lock', 'mnemonic',
    'signCall', 'signTransfer', 'toPlanck', 'tokenData', 'tokenResult', 'validAddress',
  ]);
  const first = wallet.lock();
  const second = wallet.lock.call({});
  assert.deepEqual(first, { ok: true, value: true });
  assert.notEqual(first, second);
  assert.equal(Object.getPrototypeOf(first), Object.prototype);
});

test('empty slot: lock is true, the functions that need a wallet answer E_LOCKED before reading', { skip }, async () => {
  const { wallet: W } = await loadModule();
  assert.equal(ok(W.lock()), true);
  fails(W.exportKeystore(), 'E_LOCKED');
  fails(W.mnemonic(), 'E_LOCKED');
  fails(W.signTransfer(), 'E_LOCKED');
  fails(W.signCall(1n), 'E_LOCKED');
});

test('imports: phrase, hex seed and keystore of one wallet give its address; failures leave it held', { skip }, async () => {
  const { wallet: W } = await loadModule();
  const o = oracleWallet();
  assert.equal(ok(W.importHexSeed(`\t 0X${o.hexSeed.toUpperCase()}\n`)).address.toLowerCase(), o.address.toLowerCase());
  const address = ok(W.importHexSeed(o.hexSeed)).address;
  const phrase = ok(W.mnemonic());
  assert.equal(phrase.split(' ').length, 34);
  assert.match(phrase, /^absorb aback( [a-z]+){32}$/);

  const shouted = ' \n' + phrase.toUpperCase().split(' ').join(' \t\r\n  ') + '\u3000';
  assert.deepEqual(ok(W.importMnemonic(shouted)), { address });
  fails(W.importMnemonic(phrase.replace(/ \S+$/, ' notaword')), 'E_MNEMONIC');
  fails(W.importMnemonic(5), 'E_MNEMONIC');
  fails(W.importHexSeed('0x' + o.hexSeed.slice(2)), 'E_SEED');
  fails(W.importHexSeed(), missing(0, 0));
  fails(W.importHexSeed(1n), 'bad type');

  const keystore = ok(W.exportKeystore('password'));
  assert.equal(JSON.parse(keystore).address, 'Q' + address.slice(1).toLowerCase());
  fails(W.importKeystore(keystore), missing(1, 1));
  fails(W.importKeystore(keystore, 'wrong password'), 'E_KEYSTORE');
  fails(W.importKeystore('{}', 'password'), 'E_KEYSTORE');
  assert.equal(ok(W.mnemonic()), phrase, 'a failed import leaves the wallet held');
  const other = oracleWallet();
  const forms = [
    ['upper-case digits', (k) => ({ ...k, address: 'Q' + k.address.slice(1).toUpperCase() })],
    ['0x before the Q', (k) => ({ ...k, address: '0x' + k.address })],
    ['no address', ({ address: _, ...k }) => k],
    ['an empty address', (k) => ({ ...k, address: '' })],
  ];
  for (const [label, change] of forms) {
    assert.deepEqual(ok(W.importKeystore(JSON.stringify(change(JSON.parse(keystore))), 'password')), { address }, label);
  }
  fails(W.importKeystore(JSON.stringify({ ...JSON.parse(keystore), address: other.address }), 'password'), 'E_KS_ADDR');
  assert.equal(ok(W.mnemonic()), phrase);
});

test('passwords count UTF-8 bytes; the strong flag follows the page truthiness', { skip }, async () => {
  const { wallet: W } = await loadModule();
  ok(W.create());
  fails(W.exportKeystore('1234567'), 'E_PW_SHORT');
  fails(W.exportKeystore(), missing(0, 0));
  fails(W.exportKeystore('12345678', 1n), 'bad type');
  assert.equal(kdfOf(ok(W.exportKeystore('\u20ac\u20ac\u20ac'))).t, 4, 'three 3-byte characters pass');
  const standard = [false, 0, -0, NaN, '', null, undefined];
  for (const flag of standard) assert.deepEqual(kdfOf(ok(W.exportKeystore('12345678', flag))), { m: 65536, p: 1, t: 4 }, String(flag));
  assert.deepEqual(kdfOf(ok(W.exportKeystore('12345678'))), { m: 65536, p: 1, t: 4 });
  for (const flag of [true, 1, 'x', {}]) {
    assert.deepEqual(kdfOf(ok(W.exportKeystore('12345678', flag))), { m: 262144, p: 1, t: 8 }, String(flag));
  }
});

test('arguments that are not strings read as their descriptive texts', { skip }, async () => {
  // The text a value reads as is observable as a password: a keystore exported with the value opens with
  // the text, and only with it.
  const { wallet: W } = await loadModule();
  const address = ok(W.create()).address;
  const cases = [
    [5, '<number: 5>'], [1.5, '<number: 1.5>'], [NaN, '<number: NaN>'], [-0, '<number: 0>'], [1e21, '<number: 1e+21>'],
    [true, '<boolean: true>'], [false, '<boolean: false>'], [undefined, '<undefined>'], [Symbol('s'), '<symbol>'],
    [{}, '<object>'], [[1, 2], '<object>'], [() => 1, '<function>'],
  ];
  for (const [value, text] of cases) {
    const keystore = ok(W.exportKeystore(value));
    assert.deepEqual(ok(W.importKeystore(keystore, text)), { address }, text);
  }
  fails(W.exportKeystore(null), 'E_PW_SHORT'); // "<null>" has 6 bytes
  assert.equal(ok(W.validAddress(5)), false);
  fails(W.toPlanck(5), 'E_AMOUNT');
  for (const name of ['validAddress', 'toPlanck', 'importMnemonic', 'importHexSeed', 'tokenData', 'decodeCall']) {
    fails(W[name](10n), 'bad type', name);
  }
});

test('validAddress and toPlanck', { skip }, async () => {
  const { wallet: W } = await loadModule();
  const digits = 'aB'.repeat(64);
  for (const [text, expected] of [[`  Q${digits} `, true], [`q${digits}`, false], [`Q${digits}0`, false], ['', false]]) {
    assert.equal(ok(W.validAddress(text)), expected, text);
  }
  fails(W.validAddress(), missing(0, 0));
  const amounts = [
    ['1', '0xde0b6b3a7640000'], ['1,5', '0x14d1120d7b160000'], ['1,000', '0xde0b6b3a7640000'], [' 2.5 ', '0x22b1c8c1227a0000'],
    ['1,000,000', 'E_AMOUNT'], ['0', 'E_AMOUNT'], ['0.0', 'E_AMOUNT'], ['1.', 'E_AMOUNT'], ['.5', 'E_AMOUNT'],
    ['1e3', 'E_AMOUNT'], ['+1', 'E_AMOUNT'], ['-1', 'E_AMOUNT'], ['0.000000000000000001', '0x1'],
    ['0.0000000000000000001', 'E_DECIMALS'], ['0.1' + '0'.repeat(21), '0x' + (10n ** 17n).toString(16)],
  ];
  for (const [text, expected] of amounts) {
    const answer = W.toPlanck(text);
    if (expected.startsWith('0x')) assert.equal(ok(answer), expected, text);
    else fails(answer, expected);
  }
  const hundred = '7'.repeat(100);
  assert.equal(ok(W.toPlanck(hundred)), '0x' + (BigInt(hundred) * 10n ** 18n).toString(16));
});

test('a transfer and a call signed through vltrWallet verify independently', { skip }, async () => {
  const { wallet: W } = await loadModule();
  const o = oracleWallet();
  ok(W.importHexSeed(o.hexSeed));
  const transfer = {
    to: ` ${recipient}\n`, chainId: '0x137af', nonce: '0x7', tip: '0x3b9aca00', feeCap: '0x6fc23ac00', gas: '0x5208', value: '0x1',
  };
  verifySigned(ok(W.signTransfer(transfer)), transfer, o.publicKey);
  const word = (n) => BigInt(n).toString(16).padStart(128, '0');
  const call = {
    ...transfer, from: 'Q' + o.address.slice(1).toUpperCase(), value: '0x0', gas: '0x493e0',
    data: '0xa9059cbb' + recipient.slice(1) + word(12345),
  };
  verifySigned(ok(W.signCall(call)), call, o.publicKey);

  fails(W.signTransfer(), missing(0, 0));
  fails(W.signTransfer('request'), 'invalid request: string');
  fails(W.signTransfer({ ...transfer, to: 'Q12' }), 'E_TO');
  fails(W.signTransfer({ ...transfer, nonce: 5 }), 'E_TX_PARAMS: nonce: hex string without 0x prefix');
  fails(W.signTransfer({ ...transfer, gas: 5n }), 'bad type');
  fails(W.signTransfer({ ...transfer, value: '0x0' }), 'E_TX_PARAMS');
  fails(W.signCall({ ...call, from: recipient }), 'E_FROM');
  fails(W.signCall({ ...call, data: '0xabc' }), 'E_TX_PARAMS: data');
  fails(W.signCall({ ...call, data: '0x' + '00'.repeat(49153) }), 'E_DATA_BIG');
});

test('token helpers and the call description answer through the envelope', { skip }, async () => {
  const { wallet: W } = await loadModule();
  assert.equal(ok(W.tokenData('decimals')), '0x313ce567');
  assert.equal(ok(W.tokenData('balanceOf', ` Q${recipient.slice(1).toUpperCase()} `)), '0x70a08231' + recipient.slice(1));
  fails(W.tokenData(), 'E_TX_PARAMS');
  fails(W.tokenData('transfer', recipient, 5), 'E_AMOUNT');
  assert.equal(ok(W.tokenResult('decimals', '0x' + '0'.repeat(126) + '12')), 18);
  assert.equal(ok(W.tokenResult('balanceOf', '0x' + (10n ** 18n).toString(16).padStart(128, '0'))), '1' + '0'.repeat(18));
  fails(W.tokenResult('decimals'), 'E_TX_PARAMS');
  // The answer's hex is decoded and sized before the kind is read or tested.
  const word = '0x' + '0'.repeat(128);
  const orderCases = [
    [1n, 'zz', 'E_TOKEN_DATA'], [1n, '0x' + '00'.repeat(4097), 'E_TOKEN_DATA'], [1n, word, 'bad type'],
    ['bogus', 'zz', 'E_TOKEN_DATA'], ['bogus', word, 'E_TX_PARAMS'], ['decimals', 1n, 'bad type'],
  ];
  for (const [kind, answer, error] of orderCases) fails(W.tokenResult(kind, answer), error);
  fails(W.decodeCall(), missing(0, 0));
  fails(W.decodeCall('0xzz'), 'E_TX_PARAMS: data');
  const description = ok(W.decodeCall('0xa9059cbb' + recipient.slice(1) + '0'.repeat(126) + '05', { not: 'a string' }));
  assert.equal(description.source, 'builtin');
  assert.equal(description.signature, 'transfer(address,uint256)');
  assert.deepEqual(description.args.map((a) => a.value).slice(1), ['5']);
});

test('the held wallet is wiped from module memory when it is locked or replaced', { skip }, async () => {
  const replacements = [
    ['lock', (W) => ok(W.lock())],
    ['create', (W) => ok(W.create())],
    ['importHexSeed', (W) => ok(W.importHexSeed(oracleWallet().hexSeed))],
    ['importMnemonic', (W, other) => ok(W.importMnemonic(other.phrase))],
    ['importKeystore', (W, other) => ok(W.importKeystore(other.keystore, 'password'))],
  ];
  for (const [label, replace] of replacements) {
    const { wallet: W, memory } = await loadModule();
    const other = oracleWallet();
    ok(W.importHexSeed(other.hexSeed));
    other.phrase = ok(W.mnemonic());
    other.keystore = ok(W.exportKeystore('password'));
    const held = oracleWallet();
    assert.equal(ok(W.importHexSeed(held.hexSeed)).address.toLowerCase(), held.address.toLowerCase());
    const secrets = { seed: held.seed, secretKey: held.secretKey, keySeed: held.keySeed };
    for (const [name, bytes] of Object.entries(secrets)) assert.ok(found(memory, bytes), `${label}: the held ${name} is found first`);
    assert.ok(!found(memory, Buffer.from(held.hexSeed)), `${label}: the argument text is wiped after the call`);
    const phrase = ok(W.mnemonic());
    assert.ok(!found(memory, Buffer.from(phrase)), `${label}: the answer is wiped after the call`);

    replace(W, other);
    for (const [name, bytes] of Object.entries(secrets)) assert.ok(!found(memory, bytes), `${label}: the old ${name} is gone`);
  }
});

test('create over a held wallet holds a new one; the strong export works', { skip }, async () => {
  const { wallet: W } = await loadModule();
  const o = oracleWallet();
  const first = ok(W.importHexSeed(o.hexSeed)).address;
  const created = ok(W.create()).address;
  assert.notEqual(created, first);
  assert.match(created, /^Q[0-9a-fA-F]{128}$/);
  const keystore = ok(W.exportKeystore('a strong password', true));
  assert.deepEqual(kdfOf(keystore), { m: 262144, p: 1, t: 8 });
  ok(W.lock());
  assert.deepEqual(ok(W.importKeystore(keystore, 'a strong password')), { address: created });
});
