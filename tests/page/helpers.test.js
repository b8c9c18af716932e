// The page's helpers in Node, without a browser: amounts, addresses and quantities, version comparison, the
// platform layer over a stand-in shell, the JSON-RPC client against a local server, and the text lookup.
// The module behind W and toPlanck is the real vltr.wasm.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { loadVltrWallet, moduleMissing } from '../support/vltr-module.js';
import { buildPage, pageSourcesMissing } from './harness/page-build.js';
import { pageContext } from './harness/vm-page.js';

const skip = moduleMissing || pageSourcesMissing;
const VLTR = 10n ** 18n;
const DESKTOP = { apiBase: 'https://wallet.example/', chains: { 79791: 'Testnet', 79793: 'Testnet v2' }, network: 'Testnet', version: '0.1.11', downloadUrl: 'https://example.com/download/' };

let built;
let pageDir;
let wallet;
let page;
before(async () => {
  if (skip) return;
  built = buildPage();
  pageDir = built.dir;
  wallet = await loadVltrWallet();
  page = pageContext({ pageDir, wallet, shell: stubShell({}).shell });
});

after(() => built?.remove());

/** A stand-in shell whose commands answer from `answers` (a value, or {reject: text}), recording each call. */
function stubShell(answers) {
  const calls = [];
  const shell = {
    core: {
      invoke: async (cmd, args) => {
        calls.push({ cmd, args });
        const a = answers[cmd];
        if (a && typeof a === 'object' && 'reject' in a) throw a.reject;
        return a;
      },
    },
  };
  return { shell, calls };
}

function platformWith({ desktop = DESKTOP, answers = {}, setTimeout: timer } = {}) {
  const { shell, calls } = stubShell(answers);
  const p = pageContext({ pageDir, desktop, shell, wallet, setTimeout: timer });
  return { p, Platform: p('Platform'), calls };
}

const table = (fn, rows) => {
  for (const [args, expected] of rows) assert.equal(fn(...args), expected, `${fn.name}(${args.map(String).join(', ')})`);
};

test('fmt cuts the fraction to its digits, groups the whole part and never rounds up', { skip }, () => {
  table(page('fmt'), [
    [[0n], '0'],
    [[1n], '0'],
    [[VLTR], '1'],
    [[VLTR - 1n], '0.999999'],
    [[1234567890123456789012n], '1,234.56789'],
    [[1234567890123456789012n, 18], '1,234.567890123456789012'],
    [[-VLTR / 2n], '-0.5'],
    [[-1234567890123456789012n, 2], '-1,234.56'],
    [[1000000n * VLTR], '1,000,000'],
    [[21000000147000n], '0.000021'],
    [[VLTR + 100000000000n, 6], '1'],
    [[VLTR / 2n, 0], '0'],
  ]);
});

test('fmtUp rounds up to its digits, so a maximum fee is never shown smaller than it is', { skip }, () => {
  table(page('fmtUp'), [
    [[VLTR - 1n], '1'],
    [[1n], '0.000000001'],
    [[21000000147000n], '0.000021001'],
    [[21000000000000n], '0.000021'],
    [[0n], '0'],
    [[1234n * VLTR + 1n, 2], '1,234.01'],
    [[VLTR + 1n, 18], '1.000000000000000001'],
  ]);
});

test('plain keeps every decimal and no grouping', { skip }, () => {
  table(page('plain'), [
    [[1234567890123456789012n], '1234.567890123456789012'],
    [[VLTR], '1'],
    [[0n], '0'],
    [[1n], '0.000000000000000001'],
    [[1000000n * VLTR], '1000000'],
    [[VLTR * 3n / 2n], '1.5'],
  ]);
});

test('parseAmount drops white space, takes one "." or "," and converts with the module', { skip }, () => {
  const parseAmount = page('parseAmount');
  table(parseAmount, [
    [[' 1 000,5 '], 1000n * VLTR + VLTR / 2n],
    [['\t1\n000.5\u00a0'], 1000n * VLTR + VLTR / 2n],
    [['1,000'], VLTR],
    [['12.5'], 12n * VLTR + VLTR / 2n],
    [['0.000000000000000001'], 1n],
    [['1' + '0'.repeat(30)], 10n ** 48n],
  ]);
  const amountFmt = 'Amount must be digits with one decimal point, e.g. 12.5';
  for (const text of ['1.2.3', '.5', '5.', '1e5', '-1', '+1', '', '   ', '1,000,000', '1.0,5', '0x10', '١٢', 'abc']) {
    assert.throws(() => parseAmount(text), { message: amountFmt }, JSON.stringify(text));
  }
  assert.throws(() => parseAmount('0'), { message: 'Invalid amount.' });
  assert.throws(() => parseAmount('0.000'), { message: 'Invalid amount.' });
  assert.throws(() => parseAmount('0.0000000000000000001'), { message: 'At most 18 decimal places.' });
});

test('short keeps the first 10 and last 8 characters of a text longer than 20', { skip }, () => {
  const address = 'Q' + 'a1b2c3d4e5'.repeat(12) + '01234567';
  assert.equal(address.length, 129);
  table(page('short'), [
    [[address], address.slice(0, 10) + '…' + address.slice(-8)],
    [['x'.repeat(20)], 'x'.repeat(20)],
    [['0123456789abcdefghijk'], '0123456789…defghijk'],
    [[''], ''],
    [[undefined], ''],
  ]);
  assert.equal(page('short')(address).length, 19);
});

test('hex gives lower-case "0x" quantities from integers and decimal or hex texts', { skip }, () => {
  table(page('hex'), [
    [[0n], '0x0'],
    [[0], '0x0'],
    [['0'], '0x0'],
    [['79791'], '0x137af'],
    [['79793'], '0x137b1'],
    [[79793], '0x137b1'],
    [[255n], '0xff'],
    [['0x137AF'], '0x137af'],
    [[VLTR], '0xde0b6b3a7640000'],
    [[2n ** 256n - 1n], '0x' + 'f'.repeat(64)],
  ]);
});

test('quantity reads a node\'s "0x" text of at most 64 digits and refuses anything else without reading it', { skip }, () => {
  const quantity = page('quantity');
  for (const [text, value] of [['0x0', 0n], ['0x137af', 79791n], ['0xAbC', 0xabcn], ['0x' + 'f'.repeat(64), 2n ** 256n - 1n]]) {
    assert.equal(quantity(text), value, text);
  }
  let deep = [];
  for (let i = 0; i < 100000; i++) deep = [deep];
  const refused = [
    ['65 digits', '0x1' + '0'.repeat(64)],
    ['a megabyte of digits', '0x' + 'f'.repeat(1 << 20)],
    ['no digits', '0x'],
    ['no prefix', '137af'],
    ['a number', 79791],
    ['null', null],
    ['a deeply nested list', deep],
  ];
  for (const [what, value] of refused) assert.throws(() => quantity(value), { message: /^not a quantity/ }, what);
});

test('fmtUnits, plainUnits and parseUnits work in the token\'s own decimals', { skip }, () => {
  table(page('fmtUnits'), [
    [[123456789n, 2], '1,234,567.89'],
    [[1n, 18], '0'],
    [[1n, 18, 18], '0.000000000000000001'],
    [[5n, 0], '5'],
    [[1234n, 0], '1,234'],
    [[1234n, 0, 18], '1,234'],
    [[10n ** 36n, 36], '1'],
    [[1500n, 3, 1], '1.5'],
    [[1999n, 3, 2], '1.99'],
    [[150n, 2, 18], '1.5'],
  ]);
  table(page('plainUnits'), [
    [[150n, 2], '1.5'],
    [[5n, 0], '5'],
    [[1n, 18], '0.000000000000000001'],
    [[1000n, 3], '1'],
    [[123456789n, 2], '1234567.89'],
    [[0n, 6], '0'],
  ]);
  const parseUnits = page('parseUnits');
  table(parseUnits, [
    [['1,5', 2], 150n],
    [['5', 0], 5n],
    [[' 1 2.5 ', 1], 125n],
    [['0.01', 2], 1n],
    [['1' + '0'.repeat(30), 18], 10n ** 48n],
    [['7', 36], 7n * 10n ** 36n],
  ]);
  const amountFmt = 'Amount must be digits with one decimal point, e.g. 12.5';
  for (const text of ['5.', '.5', '1,5,0', '1.5.0', '-1', '1e3', '']) {
    assert.throws(() => parseUnits(text, 2), { message: amountFmt }, JSON.stringify(text));
  }
  assert.throws(() => parseUnits('0.10', 1), { message: 'At most 1 decimal places for this token.' });
  assert.throws(() => parseUnits('1.5', 0), { message: 'At most 0 decimal places for this token.' });
  assert.throws(() => parseUnits('0.00', 2), { message: 'Invalid amount.' });
  assert.throws(() => parseUnits('0', 0), { message: 'Invalid amount.' });
});

test('W returns the module\'s value and throws its translated error; later runs after a pause', { skip }, async () => {
  assert.equal(page('W')('toPlanck', '1,5'), '0x14d1120d7b160000');
  assert.throws(() => page('W')('toPlanck', '0'), { message: 'Invalid amount.' });
  assert.throws(() => page('W')('mnemonic'), { message: 'Wallet is locked.' });
  const later = page('later');
  const order = [];
  const p = later(() => order.push('ran') && 42);
  order.push('after call');
  assert.equal(await p, 42);
  assert.deepEqual(order, ['after call', 'ran']);
  await assert.rejects(later(() => { throw new Error('boom'); }), { message: 'boom' });
});

test('cmpVersion compares the first three numbers of each version', { skip }, () => {
  const cmp = page('cmpVersion');
  const sign = (a, b) => Math.sign(cmp(a, b));
  for (const [a, b, expected] of [
    ['0.1.11', '0.1.9', 1],
    ['0.1.11', '0.2', -1],
    ['0.1.11', '0.1.11.5', 0],
    ['1.0.0', 'v2.0.0', 1],
    ['0.1.11', '0.1.11-rc1', 0],
    ['0.1.11', '0.1.12', -1],
    ['1', '1.0.0', 0],
    ['', '0.0.0', 0],
    ['10.0.0', '9.99.99', 1],
    [' 1.+2.3', '1.2.3', 0],
    ['1.-2.3', '1.0.3', -1],
  ]) assert.equal(sign(a, b), expected, `cmpVersion(${a}, ${b})`);
});

test('Platform: version, chains and the minimum-version test', { skip }, () => {
  const { Platform } = platformWith();
  assert.equal(Platform.desktop, true);
  assert.equal(Platform.version, '0.1.11');
  assert.equal(Platform.strongStorage, true);
  assert.deepEqual({ ...Platform.chains }, { 79791: 'Testnet', 79793: 'Testnet v2' });
  for (const [cfg, expected] of [
    [{ minDesktopVersion: '0.1.12' }, true],
    [{ minDesktopVersion: '0.2' }, true],
    [{ minDesktopVersion: '0.1.11' }, false],
    [{ minDesktopVersion: '0.1.9' }, false],
    [{ minDesktopVersion: '' }, false],
    [{}, false],
    [null, false],
    [undefined, false],
  ]) assert.equal(Platform.outdated(cfg), expected, JSON.stringify(cfg));
  assert.equal(platformWith({ desktop: { ...DESKTOP, version: '' } }).Platform.version, '0.0.0');
  assert.equal(platformWith({ desktop: { ...DESKTOP, version: undefined } }).Platform.version, '0.0.0');
  assert.equal(platformWith({ desktop: { ...DESKTOP, chains: 'Testnet' } }).Platform.chains, null);
  assert.equal(platformWith({ desktop: { ...DESKTOP, version: '0.0.0' } }).Platform.outdated({ minDesktopVersion: '0.1.0' }), true);
  // Without the shell's page global the page is not the desktop edition, and the texts lose their desktop wording.
  const browserOnly = pageContext({ pageDir, wallet });
  assert.equal(browserOnly('Platform.desktop'), false);
  assert.notEqual(browserOnly('t("footer")'), page('t("footer")'));
});

test('Platform.api joins the base address and the path, with or without its last "/"', { skip }, () => {
  for (const [apiBase, path, expected] of [
    ['https://wallet.example/', 'rpc', 'https://wallet.example/rpc'],
    ['https://wallet.example', 'rpc', 'https://wallet.example/rpc'],
    ['https://wallet.example//', 'rpc', 'https://wallet.example//rpc'],
    ['', 'rpc', '/rpc'],
    ['', 'api/config', '/api/config'],
    ['https://wallet.example/base', 'api/history?address=Q1', 'https://wallet.example/base/api/history?address=Q1'],
  ]) assert.equal(platformWith({ desktop: { ...DESKTOP, apiBase } }).Platform.api(path), expected, `${apiBase} + ${path}`);
});

test('Platform.updateAvailable passes only three numbers of 1 to 5 digits', { skip }, async () => {
  for (const [answer, expected] of [
    ['10.20.30', '10.20.30'],
    ['0.1.12', '0.1.12'],
    ['99999.0.1', '99999.0.1'],
    ['1.2', null],
    ['0.1.123456', null],
    ['100000.0.0', null],
    ['v1.2.3', null],
    ['0.2.0-beta', null],
    ['1.2.3\n', null],
    [' 1.2.3', null],
    [123, null],
    [null, null],
    [{ reject: 'E_KS_IO: poisoned lock: another task failed inside' }, null],
  ]) {
    const { Platform, calls } = platformWith({ answers: { update_available: answer } });
    assert.equal(await Platform.updateAvailable(), expected, JSON.stringify(answer));
    assert.deepEqual(calls.map((c) => c.cmd), ['update_available']);
  }
});

// Resolves with nothing the page uses.
const ANY = Symbol('any');

test('Platform\'s keystore, backup, clipboard and update calls: arguments, answers and translated errors', { skip }, async () => {
  const ks = '{"address":"Q","crypto":{}}';
  const cases = [
    // [member, arguments, command answer, command, expected command arguments, resolves with | {error}]
    ['ksGet', [], null, 'ks_load', {}, null],
    ['ksGet', [], '', 'ks_load', {}, null],
    ['ksGet', [], ks, 'ks_load', {}, ks],
    ['ksGet', [], { reject: 'E_KS_INVALID' }, 'ks_load', {}, { error: 'Invalid keystore data.' }],
    ['ksGet', [], { reject: 'E_KS_TOO_BIG' }, 'ks_load', {}, { error: 'Keystore data is too large.' }],
    ['ksGet', [], { reject: 'E_KS_IO:  permission denied ' }, 'ks_load', {}, { error: 'Could not read or write the wallet file: permission denied' }],
    ['ksSet', [ks], null, 'ks_save', { json: ks, lang: 'en' }, ANY],
    ['ksSet', [ks], { reject: 'E_CANCELLED' }, 'ks_save', { json: ks, lang: 'en' }, { error: 'Cancelled.' }],
    ['ksDelete', [], true, 'ks_delete', { lang: 'en' }, true],
    ['ksDelete', [], false, 'ks_delete', { lang: 'en' }, false],
    ['ksDelete', [], { reject: 'E_KS_IO: busy' }, 'ks_delete', { lang: 'en' }, { error: 'Could not read or write the wallet file: busy' }],
    ['saveBackup', [ks, 'vltr-keystore-12345678.json'], true, 'save_backup', { json: ks, name: 'vltr-keystore-12345678.json' }, true],
    ['saveBackup', [ks, 'n.json'], false, 'save_backup', { json: ks, name: 'n.json' }, false],
    ['saveBackup', [ks, 'n.json'], { reject: 'E_KS_INVALID' }, 'save_backup', { json: ks, name: 'n.json' }, { error: 'Invalid keystore data.' }],
    ['copySecret', ['a b c'], null, 'copy_secret', { text: 'a b c' }, 'native'],
    ['copySecret', ['a b c'], { reject: 'E_CLIP' }, 'copy_secret', { text: 'a b c' }, { error: 'E_CLIP' }],
    ['clearSecret', ['native'], null, 'clear_secret', {}, ANY],
    ['clearSecret', ['native'], { reject: 'E_KS_IO: poisoned lock: another task failed inside' }, 'clear_secret', {}, ANY],
    ['installUpdate', [], { reject: 'E_UPDATE_FAILED: signature' }, 'update_install', {}, { error: 'E_UPDATE_FAILED: signature' }],
    ['installUpdate', [], { reject: 'E_NO_UPDATE' }, 'update_install', {}, { error: 'E_NO_UPDATE' }],
    ['installUpdate', [], { reject: 'poisoned lock: another task failed inside' }, 'update_install', {}, { error: 'poisoned lock: another task failed inside' }],
  ];
  for (const [member, args, answer, cmd, cmdArgs, expected] of cases) {
    const what = `${member} with ${JSON.stringify(answer)}`;
    const { Platform, calls } = platformWith({ answers: { [cmd]: answer } });
    const result = Platform[member](...args);
    assert.ok(result instanceof Promise || typeof result?.then === 'function', `${what}: a promise`);
    if (expected && typeof expected === 'object' && 'error' in expected) {
      await assert.rejects(result, (e) => e.message === expected.error, what);
    } else {
      const value = await result;
      if (expected !== ANY) assert.equal(value, expected, what);
    }
    assert.equal(calls.length, 1, what);
    assert.equal(calls[0].cmd, cmd, what);
    assert.deepEqual({ ...calls[0].args }, cmdArgs, what);
  }
});

// A wallet server for rpc: each request is answered by the next handler of `script`.
async function rpcServer(script) {
  const requests = [];
  const server = createServer((req, res) => {
    let body = '';
    req.on('data', (c) => { body += c; });
    req.on('end', () => {
      requests.push({ method: req.method, url: req.url, contentType: req.headers['content-type'], body });
      const answer = script.shift();
      if (answer === 'stall') return;
      res.writeHead(answer.status ?? 200, { 'Content-Type': 'application/json' }).end(answer.body);
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { base: `http://127.0.0.1:${server.address().port}/`, requests, close: () => { server.closeAllConnections(); server.close(); } };
}

test('rpc: the request it sends, and how each kind of answer resolves or fails', { skip }, async () => {
  const cases = [
    // [answer, resolves with | {message, rejected}]
    [{ body: '{"jsonrpc":"2.0","id":1,"result":"0x137af"}' }, '0x137af'],
    [{ body: '{"jsonrpc":"2.0","id":1,"result":{"baseFeePerGas":"0x1"}}' }, { baseFeePerGas: '0x1' }],
    [{ body: '{"jsonrpc":"2.0","id":1,"error":null,"result":"0x1"}' }, '0x1'],
    [{ body: '{"jsonrpc":"2.0","id":1,"error":false,"result":"0x2"}' }, '0x2'],
    [{ body: '{"jsonrpc":"2.0","id":99}' }, undefined],
    [{ status: 502, body: '{"jsonrpc":"2.0","id":1,"result":"0x1"}' }, { message: 'RPC error 502', rejected: false }],
    [{ status: 404, body: 'not found' }, { message: 'RPC error 404', rejected: false }],
    [{ body: '{"jsonrpc":"2.0","id":1,"error":{"code":-32000}}' }, { message: 'RPC error ', rejected: true }],
    [{ body: '{"jsonrpc":"2.0","id":1,"error":{"code":-32000,"message":"nonce too low"}}' }, { message: 'nonce too low', rejected: true }],
    [{ body: '{"jsonrpc":"2.0","id":1,"error":"odd"}' }, { message: 'RPC error ', rejected: true }],
    [{ body: '<html>bad gateway</html>' }, { message: /./, rejected: false }],
  ];
  const server = await rpcServer([...cases.map((c) => c[0]), { body: '{"jsonrpc":"2.0","id":1,"result":"0x0"}' }]);
  try {
    const { p } = platformWith({ desktop: { ...DESKTOP, apiBase: server.base } });
    const rpc = p('rpc');
    for (const [answer, expected] of cases) {
      const what = JSON.stringify(answer);
      if (expected && typeof expected === 'object' && 'rejected' in expected) {
        await assert.rejects(rpc('vltr_chainId'), (e) => {
          assert.match(e.message, expected.message instanceof RegExp ? expected.message : new RegExp(`^${expected.message}$`), what);
          assert.equal(e.rpcRejected === true, expected.rejected, `${what}: rpcRejected`);
          return true;
        });
      } else {
        // The result is an object of the page's realm: compared by its JSON.
        assert.equal(JSON.stringify(await rpc('vltr_chainId')), JSON.stringify(expected), what);
      }
    }
    assert.equal(await rpc('vltr_getBalance', ['Q1', 'latest']), '0x0');
    const first = server.requests[0];
    assert.equal(first.method, 'POST');
    assert.equal(first.url, '/rpc');
    assert.equal(first.contentType, 'application/json');
    const body = JSON.parse(first.body);
    assert.deepEqual(Object.keys(body), ['jsonrpc', 'id', 'method', 'params']);
    assert.equal(body.jsonrpc, '2.0');
    assert.equal(typeof body.id, 'number');
    assert.ok(Math.abs(body.id - Date.now()) < 60000, 'id is the time in ms');
    assert.equal(body.method, 'vltr_chainId');
    assert.deepEqual(body.params, []);
    assert.deepEqual(JSON.parse(server.requests.at(-1).body).params, ['Q1', 'latest']);
  } finally {
    server.close();
  }
});

test('rpc fails, not as a call the node refused, when the server does not answer within the page\'s time limit', { skip }, async () => {
  const server = await rpcServer(['stall']);
  // The page's timers, with the request limit shortened to 100 ms so that the test need not wait 20 s.
  const delays = [];
  const timer = (fn, ms, ...args) => {
    delays.push(ms);
    return setTimeout(fn, ms >= 20000 ? 100 : ms, ...args);
  };
  try {
    const { p } = platformWith({ desktop: { ...DESKTOP, apiBase: server.base }, setTimeout: timer });
    const started = Date.now();
    await assert.rejects(p('rpc')('vltr_chainId'), (e) => e.rpcRejected !== true);
    assert.ok(Date.now() - started < 5000);
    assert.ok(delays.includes(20000), `a 20 s limit was set (timers: ${delays})`);
    // A server that is not there fails at once with the network layer's message.
    const closed = platformWith({ desktop: { ...DESKTOP, apiBase: 'http://127.0.0.1:1/' } }).p('rpc');
    await assert.rejects(closed('vltr_chainId'), (e) => e.rpcRejected !== true && e.message.length > 0);
  } finally {
    server.close();
  }
});

test('t and tErr: placeholders, desktop wording, error codes and texts that stay as they are', { skip }, () => {
  const t = page('t');
  const tErr = page('tErr');
  assert.equal(t('node_down', ''), 'Cannot reach node: ');
  assert.equal(t('node_down', 'chain ID mismatch'), 'Cannot reach node: chain ID mismatch');
  assert.equal(t('rpc_error', 502), 'RPC error 502');
  assert.equal(t('net_changed', '79791', 'Testnet v2 · chain 79793'),
    'The network has been reset (was chain 79791, now Testnet v2 · chain 79793). Coins from the old test network do not carry over. Sending is paused until you confirm.');
  assert.equal(t('tok_decimals', 0), 'At most 0 decimal places for this token.');
  assert.equal(t('no_such_key_here'), 'no_such_key_here');
  assert.equal(t('footer'), 'Quantum-Safe ML-DSA-87 signatures. Transactions are signed on this computer. Testnet coins have no value.');
  assert.equal(t('forget_link'), 'Use a different wallet (remove this one from this computer)');
  assert.equal(t('ks_read_fail', 'x'), 'Could not read the saved wallet: x. If you create or import a wallet, the app keeps the old file.');
  assert.equal(t('pw_short'), 'Password must be at least 8 characters.');
  assert.equal(t('E_LOCKED'), 'Wallet is locked.');
  for (const [msg, expected] of [
    ['E_KS_IO', 'Could not read or write the wallet file: '],
    ['E_KS_IO:   disk full  ', 'Could not read or write the wallet file: disk full'],
    ['E_KS_IO: a: b', 'Could not read or write the wallet file: a: b'],
    ['E_TX_PARAMS: nonce: bad', 'Invalid transaction parameters.'],
    ['E_KEYSTORE', 'Wrong password or damaged keystore file.'],
    ['E_CANCELLED', 'Cancelled.'],
    ['E_TOKEN_SYMBOL', t('E_TOKEN_SYMBOL')],
    ['E_CLIP', 'E_CLIP'],
    ['E_UPDATE_FAILED: x', 'E_UPDATE_FAILED: x'],
    ['e_ks_io: x', 'e_ks_io: x'],
    ['E_KS IO: x', 'E_KS IO: x'],
    ['E_KS1: x', 'E_KS1: x'],
    ['nonce too low', 'nonce too low'],
    ['runtime error: index out of range [1] with length 1', 'runtime error: index out of range [1] with length 1'],
    ['', ''],
  ]) assert.equal(tErr(msg), expected, JSON.stringify(msg));
  assert.notEqual(t('E_TOKEN_SYMBOL'), 'E_TOKEN_SYMBOL');
});
