// The page's text table and its lookup functions in Node, without a browser: the two languages hold the same
// 169 keys with the same placeholders, every key the markup and the code name exists, and t, tErr, locale,
// applyI18n and setLang behave as the page relies on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import vm from 'node:vm';

const root = new URL('../../', import.meta.url).pathname;
const HOST = 'downloads.wallet.example';
const i18nSource = readFileSync(join(root, 'page/i18n.js.in'), 'utf8');
const markup = readFileSync(join(root, 'page/index.html.in'), 'utf8');

const ERROR_CODES = ['E_LOCKED', 'E_MNEMONIC', 'E_SEED', 'E_KEYSTORE', 'E_KS_ADDR', 'E_PW_SHORT', 'E_WALLET_TYPE',
  'E_AMOUNT', 'E_DECIMALS', 'E_TO', 'E_TX_PARAMS', 'E_FROM', 'E_DATA_BIG', 'E_TOKEN_SYMBOL', 'E_TOKEN_DATA',
  'E_CANCELLED', 'E_KS_INVALID', 'E_KS_TOO_BIG', 'E_KS_IO'];
const DESKTOP_VARIANTS = ['footer', 'welcome_lead', 'pw_title', 'pw_lead', 'forget_link', 'forget_title',
  'forget_warn', 'ks_read_fail'];

/** A minimal document: the root element, the title and the elements that carry a text key. */
function fakeDocument(elements) {
  return {
    documentElement: { lang: '' },
    title: '',
    querySelectorAll(selector) {
      const attr = { '[data-i18n]': 'data-i18n', '[data-i18n-ph]': 'data-i18n-ph' }[selector];
      assert.ok(attr, `unexpected selector ${selector}`);
      return elements.filter((e) => attr in e.attrs);
    },
  };
}

/**
 * Runs i18n.js as the page does (the build's host put in) in a context of its own and gives an evaluator of
 * expressions among its globals. `platform` is the later script that defines Platform, if any.
 */
function load({ platform, document } = {}) {
  const context = vm.createContext({ document });
  vm.runInContext(i18nSource.replaceAll('@DOWNLOAD_HOST@', HOST), context, { filename: 'i18n.js' });
  if (platform) vm.runInContext(platform, context, { filename: 'platform.js' });
  return (expression) => vm.runInContext(expression, context);
}

const page = load();
const I18N = page('I18N');
const placeholders = (text) => [...text.matchAll(/\{\d\}/g)].map((m) => m[0]).sort();

/** Elements of the markup that carry data-i18n or data-i18n-ph, with their attributes and own text. */
function markupElements() {
  const elements = [];
  for (const m of markup.matchAll(/<([a-z0-9]+)(\s[^>]*?)?>([^<]*)/g)) {
    const attrs = Object.fromEntries([...(m[2] || '').matchAll(/([a-z0-9-]+)(?:="([^"]*)")?/g)].map((a) => [a[1], a[2] ?? '']));
    if ('data-i18n' in attrs || 'data-i18n-ph' in attrs) {
      elements.push({ tag: m[1], attrs, text: m[3].trim(), getAttribute: (n) => attrs[n] ?? null });
    }
  }
  return elements;
}

test('both languages hold the same 169 keys: 19 error codes, 8 desktop variants and 142 others', () => {
  const en = Object.keys(I18N.en).sort();
  const vi = Object.keys(I18N.vi).sort();
  assert.equal(en.length, 169);
  assert.deepEqual(vi, en);
  assert.deepEqual(en.filter((k) => k.startsWith('E_')), [...ERROR_CODES].sort());
  assert.deepEqual(en.filter((k) => k.endsWith('_d')), DESKTOP_VARIANTS.map((k) => `${k}_d`).sort());
  for (const key of en) {
    assert.match(key, /^(E_[A-Z_]+|[a-z][a-z0-9_]*)$/, key);
    for (const lang of ['en', 'vi']) {
      assert.equal(typeof I18N[lang][key], 'string', `${lang}.${key}`);
      assert.notEqual(I18N[lang][key].trim(), '', `${lang}.${key} is empty`);
      // Composed letters: Vietnamese written with combining marks renders and compares differently.
      assert.equal(I18N[lang][key], I18N[lang][key].normalize('NFC'), `${lang}.${key} is not NFC`);
    }
  }
});

test('each key has the same placeholders in both languages, and the download host where English has it', () => {
  for (const key of Object.keys(I18N.en)) {
    const en = I18N.en[key];
    const vi = I18N.vi[key];
    assert.deepEqual(placeholders(vi), placeholders(en), key);
    assert.equal(vi.split(HOST).length, en.split(HOST).length, `${key}: download host`);
    for (const text of [en, vi]) assert.doesNotMatch(text.replace(/\{\d\}/g, ''), /[{}]|@[A-Z_]+@/, key);
  }
  for (const lang of ['en', 'vi']) {
    assert.ok(I18N[lang].chain_unsupported.endsWith(HOST), `${lang}.chain_unsupported`);
    assert.ok(I18N[lang].outdated.includes(HOST), `${lang}.outdated`);
  }
  assert.ok(I18N.en.outdated.endsWith(`${HOST} before sending.`));
});

test('the Vietnamese side is translated, not copied', () => {
  // Words that are the same in both languages.
  const same = new Set(['k_token']);
  const copied = Object.keys(I18N.en).filter((k) => !same.has(k) && I18N.vi[k] === I18N.en[k]);
  assert.deepEqual(copied, []);
});

test('every key of the markup exists, and the markup shows the desktop text of its key before the texts are applied', () => {
  const desktop = load({ platform: 'const Platform = { desktop: true };' });
  const elements = markupElements();
  assert.ok(elements.length > 50, `only ${elements.length} keyed elements found`);
  for (const e of elements) {
    for (const attr of ['data-i18n', 'data-i18n-ph']) {
      const key = e.attrs[attr];
      if (key === undefined) continue;
      assert.ok(Object.hasOwn(I18N.en, key), `${attr}="${key}" has no text`);
      assert.ok(!key.endsWith('_d'), `${attr}="${key}": the markup names the plain key`);
    }
    if (e.attrs['data-i18n'] !== undefined && e.text !== '') {
      assert.equal(e.text, desktop(`t(${JSON.stringify(e.attrs['data-i18n'])})`), `text of data-i18n="${e.attrs['data-i18n']}"`);
    }
    if (e.attrs['data-i18n-ph'] !== undefined) {
      assert.equal(e.attrs.placeholder, desktop(`t(${JSON.stringify(e.attrs['data-i18n-ph'])})`), `placeholder of ${e.attrs['data-i18n-ph']}`);
    }
  }
});

test('every key the page code looks up with t exists', () => {
  const files = [join(root, 'page/platform.js')];
  const appDir = join(root, 'page/app');
  if (existsSync(appDir)) files.push(...readdirSync(appDir).filter((f) => f.endsWith('.js')).map((f) => join(appDir, f)));
  const missing = [];
  for (const file of files.filter(existsSync)) {
    for (const m of readFileSync(file, 'utf8').matchAll(/(?<![\w$.])t\(\s*(['"])([^'"]*)\1/g)) {
      if (!Object.hasOwn(I18N.en, m[2])) missing.push(`${file.slice(root.length)}: ${m[2]}`);
    }
  }
  assert.deepEqual(missing, []);
});

test('t: argument places, missing keys, and the desktop wording', () => {
  const plain = page;
  const desktopConst = load({ platform: 'const Platform = { desktop: true };' });
  const notDesktop = load({ platform: 'const Platform = { desktop: false };' });
  const cases = [
    // [evaluator, call, expected]
    [plain, "t('node_down', '')", 'Cannot reach node: '],
    [plain, "t('node_down', 'chain ID mismatch')", 'Cannot reach node: chain ID mismatch'],
    [plain, "t('net_changed', '79791', 'Testnet v2 · chain 79793')",
      'The network has been reset (was chain 79791, now Testnet v2 · chain 79793). Coins from the old test network do not carry over. Sending is paused until you confirm.'],
    [plain, "t('block_at', 1234, 'x')", 'Block 1234 · x'],
    [plain, "t('net_changed', '{1}', 'B').slice(0, 43)", 'The network has been reset (was chain {1}, '],
    [plain, "t('node_down', '$& $1 $$')", 'Cannot reach node: $& $1 $$'],
    [plain, "t('tok_max', 10)", 'At most 10 tokens.'],
    [plain, "t('chain_unsupported', 5)", `this app does not support chain 5; download the latest version from ${HOST}`],
    [plain, "t('no_such_key')", 'no_such_key'],
    [plain, "t('constructor')", 'constructor'],
    [plain, "t('toString')", 'toString'],
    // Without the edition layer, or outside the desktop edition, the plain wording.
    [plain, "t('footer')", I18N.en.footer],
    [notDesktop, "t('footer')", I18N.en.footer],
    [desktopConst, "t('footer')", I18N.en.footer_d],
    [desktopConst, "t('ks_read_fail', 'E')", 'Could not read the saved wallet: E. If you create or import a wallet, the app keeps the old file.'],
    // A message that ends with a full stop brings the one the text puts after it; elsewhere it keeps its own.
    [desktopConst, "t('ks_read_fail', 'Invalid keystore data.')", 'Could not read the saved wallet: Invalid keystore data. If you create or import a wallet, the app keeps the old file.'],
    [desktopConst, "t('ks_read_fail', 'Not read...')", 'Could not read the saved wallet: Not read... If you create or import a wallet, the app keeps the old file.'],
    [plain, "t('ks_read_fail', 'Invalid keystore data.')", 'Could not read the saved wallet: Invalid keystore data.'],
    [plain, "t('node_down', 'The server did not answer in time.')", 'Cannot reach node: The server did not answer in time.'],
    [desktopConst, "t('copy')", 'Copy'],
    [desktopConst, "t('forget_title')", 'Remove wallet from this computer'],
  ];
  for (const [run, call, expected] of cases) assert.equal(run(call), expected, call);
  assert.notEqual(I18N.en.footer, I18N.en.footer_d);
});

test('t: Platform is looked up when a text is asked for, so a later script can define it', () => {
  const context = vm.createContext({});
  vm.runInContext(i18nSource, context);
  assert.equal(vm.runInContext("t('pw_title')", context), I18N.en.pw_title);
  vm.runInContext('var Platform = { desktop: true };', context);
  assert.equal(vm.runInContext("t('pw_title')", context), 'Set a password for this computer');
});

test('t in another language: its own text, the English one when it has none, the desktop variant from English', () => {
  const run = load({ platform: 'const Platform = { desktop: true };' });
  run("LANG = 'vi'");
  assert.equal(run("t('copy')"), I18N.vi.copy);
  assert.equal(run("t('footer')"), I18N.vi.footer_d);
  assert.equal(run("t('ks_read_fail', 'Dữ liệu ví không hợp lệ.')"),
    'Không thể đọc ví đã lưu: Dữ liệu ví không hợp lệ. Nếu bạn tạo hoặc nhập ví, ứng dụng vẫn giữ lại tệp cũ.');
  assert.equal(run('locale()'), 'vi-VN');
  run("I18N.vi.copy = ''; delete I18N.vi.done; delete I18N.vi.footer_d");
  assert.equal(run("t('copy')"), 'Copy');
  assert.equal(run("t('done')"), 'Done');
  assert.equal(run("t('footer')"), I18N.en.footer_d);
  run("LANG = 'en'");
  assert.equal(run('locale()'), 'en-US');
});

test('tErr: known codes become their texts with the trimmed detail, everything else stays as it came', () => {
  const cases = [
    ['E_KS_IO', 'Could not read or write the wallet file: '],
    ['E_KS_IO: disk full', 'Could not read or write the wallet file: disk full'],
    ['E_KS_IO: \t disk full \n ', 'Could not read or write the wallet file: disk full'],
    ['E_KS_IO:rename: no space', 'Could not read or write the wallet file: rename: no space'],
    ['E_TX_PARAMS: nonce', 'Invalid transaction parameters.'],
    ['E_TX_PARAMS', 'Invalid transaction parameters.'],
    ['E_TOKEN_SYMBOL', I18N.en.E_TOKEN_SYMBOL],
    ['E_CANCELLED', 'Cancelled.'],
    ['E_CLIP', 'E_CLIP'],
    ['E_UPDATE_FAILED: signature', 'E_UPDATE_FAILED: signature'],
    ['e_ks_io: disk full', 'e_ks_io: disk full'],
    ['E_Ks_IO: disk full', 'E_Ks_IO: disk full'],
    ['E_KS IO: disk full', 'E_KS IO: disk full'],
    ['E_KS_IO2: disk full', 'E_KS_IO2: disk full'],
    [' E_KS_IO: disk full', ' E_KS_IO: disk full'],
    ['E_', 'E_'],
    ['RuntimeError: unreachable', 'RuntimeError: unreachable'],
    ['insufficient funds for gas * price + value', 'insufficient funds for gas * price + value'],
    ['', ''],
  ];
  for (const [msg, expected] of cases) assert.equal(page(`tErr(${JSON.stringify(msg)})`), expected, msg);
  assert.equal(page("tErr('E_TOKEN_SYMBOL')"), page("t('E_TOKEN_SYMBOL')"));
  assert.equal(page('tErr(null)'), 'null');
});

test('applyI18n writes the language, the title, the texts and the placeholders; setLang stays English', () => {
  const elements = markupElements().map((e) => ({ ...e, textContent: 'old', placeholder: 'old' }));
  const document = fakeDocument(elements);
  const run = load({ platform: 'const Platform = { desktop: true };', document });
  run('applyI18n()');
  assert.equal(document.documentElement.lang, 'en');
  assert.equal(document.title, 'Veltranoma Wallet (VLTR)');
  for (const e of elements) {
    if ('data-i18n' in e.attrs) assert.equal(e.textContent, run(`t(${JSON.stringify(e.attrs['data-i18n'])})`));
    if ('data-i18n-ph' in e.attrs) assert.equal(e.placeholder, run(`t(${JSON.stringify(e.attrs['data-i18n-ph'])})`));
  }
  const footer = elements.find((e) => e.attrs['data-i18n'] === 'footer');
  assert.equal(footer.textContent, I18N.en.footer_d);

  document.title = '';
  run("setLang('vi')");
  assert.equal(run('LANG'), 'en');
  assert.equal(run('locale()'), 'en-US');
  assert.equal(document.documentElement.lang, 'en');
  assert.equal(document.title, 'Veltranoma Wallet (VLTR)');
});
