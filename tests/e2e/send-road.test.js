// The wallet's main road with money in the real program: a wallet imported from its hex seed receives the
// faucet's coins and tokens (balance, token balance, the incoming history entry); a coin send and then a
// VTT send go through their confirmation dialogs, wait in the node's pool listed as "Waiting for a block",
// and once mined are listed from the server's history, the balances falling by exactly what the node
// charged. The devnet here mines only when the test says so, as a real chain mines on its own clock, so
// that the waiting state can be seen; its fees are odd numbers, so that the maximum fee's rounding shows.
import assert from 'node:assert/strict';
import { wallet as fixtureWallet } from '../page/harness/keystores.js';
import { canonicalAddress } from '../../tools/devnet/address.js';
import { walletTest } from './support/harness.js';
import { admin, nodeCall, watchDevnet } from './support/devnet-watch.js';
import { waitFor } from './support/x11.js';

const PASSWORD = 'send road password 9';
const UNIT = 10n ** 18n;
const BASE_FEE = 1_234_567_891n;
const TIP = 1_000_000_007n;
const FEE_CAP = 2n * BASE_FEE + TIP; // room for the base fee to double
const FAUCET_COINS = 100n * UNIT;
const FAUCET_TOKENS = 1000n * UNIT;
const COIN_AMOUNT = '1.234567891234567891';
const TOKEN_AMOUNT = '12.000000000000000001';
// Gas the devnet's node charges: a transfer, call data by byte, and a token method on top.
const TRANSFER_GAS = 21_000n;
const TOKEN_METHOD_GAS = 30_000n;

/** Units of 18 decimals written out as the page writes them in English, cut (or rounded up) to `digits`. */
function decimal(units, digits, { up = false } = {}) {
  const step = 10n ** BigInt(18 - digits);
  const v = up ? ((units + step - 1n) / step) * step : units;
  const frac = (v % UNIT).toString().padStart(18, '0').slice(0, digits).replace(/0+$/, '');
  const whole = (v / UNIT).toLocaleString('en-US');
  return frac ? `${whole}.${frac}` : whole;
}

function units(text) {
  const [whole, frac = ''] = text.split('.');
  return BigInt(whole) * UNIT + BigInt(frac.padEnd(18, '0'));
}

const short = (s) => `${s.slice(0, 10)}…${s.slice(-8)}`;

/** Waits until check(read()) holds; a failure names what was last read. */
async function waitSeen(what, read, check, timeoutMs = 30_000) {
  let last;
  await waitFor(what, async () => check((last = await read())), { timeoutMs }).catch((e) => {
    throw new Error(`${e.message}; last seen: ${JSON.stringify(last)}`);
  });
}

function callDataGas(bytes) {
  return bytes.reduce((gas, b) => gas + (b === 0 ? 4n : 16n), 0n);
}

walletTest('money: the faucet\'s coins, a coin send and a VTT send through their dialogs, both in the history',
  async (w) => {
  const ledger = w.devnet.ledger;
  ledger.automine = false;
  // The test's own node calls come from the page's address and would count against the page's 10 requests a
  // second: the rate limit is off.
  w.devnet.knobs.update({ rateLimit: 0 });
  await admin(w.devnet, 'fees', { baseFee: String(BASE_FEE), tip: String(TIP) });
  const token = ledger.token.address;
  const faucet = ledger.faucetAddress;
  const me = await fixtureWallet();
  const other = await fixtureWallet();
  const watch = watchDevnet(w.devnet);

  const app = await w.drive();
  const s = app.s;
  await app.waitView('vWelcome');
  await s.click('#vWelcome [data-go="vImport"]');
  await app.waitView('vImport');
  await s.click('#vImport [data-tab="tSeed"]');
  await s.type('#inSeed', `0x${me.seedHex}`);
  await s.click('#btnImport');
  await app.waitView('vPassword');
  assert.equal(await s.text('#pwAddr'), me.address);
  await s.type('#pw1', PASSWORD);
  await s.type('#pw2', PASSWORD);
  await s.click('#btnSavePw');
  await app.waitView('vMain', 120_000);

  const history = () => s.execute(`return [...document.querySelectorAll('#hist li')].map((li) => ({
    title: li.querySelector('div > div:first-child')?.textContent ?? li.textContent,
    when: li.querySelector('div > div.muted')?.textContent ?? '',
    amount: li.querySelector('.amt')?.textContent ?? '' }))`);
  const tokenRows = () => s.execute(`return [...document.querySelectorAll('#tokens li')].map((li) =>
    [li.querySelector('.tok-sym')?.textContent, li.querySelector('.amt')?.textContent])`);
  const pendingStore = () => s.execute('return JSON.parse(localStorage.getItem(arguments[0]) ?? "[]")',
    [`vltr.pending.79791.${me.address.toLowerCase()}`]);
  const dialogRows = () => s.execute(`return [...document.querySelectorAll('#mBody .kv')].map((row) =>
    [...row.children].map((c) => c.textContent))`);
  // The window shows a part of the main view: the picture of a card scrolls it into view first.
  const shotAt = async (id, name, block = 'center') => {
    await s.execute('document.getElementById(arguments[0]).scrollIntoView({ block: arguments[1] })', [id, block]);
    return app.shot(name);
  };
  const mined = (hash) => ledger.mined.find((r) => r.hash === hash);
  const blockText = (hash) => `Block ${mined(hash).block} · `;

  // The faucet: the balance, the token balance and the incoming entry, as the node and server give them.
  await waitFor('the faucet\'s coins', async () => (await s.text('#bal')) === decimal(FAUCET_COINS, 6),
    { timeoutMs: 30_000 });
  assert.equal(BigInt(await nodeCall(w.devnet, 'vltr_getBalance', [me.address, 'latest'])), FAUCET_COINS);
  const grant = ledger.mined.find((r) => r.faucet && r.to === canonicalAddress(me.address));
  await waitSeen('the incoming history entry', history, (list) => {
    return list.length === 1 && list[0].title === `Received from ${short(faucet)}` &&
      list[0].when.startsWith(blockText(grant.hash)) && list[0].amount === `+${decimal(FAUCET_COINS, 6)} VLTR`;
  });
  await waitSeen('the faucet\'s tokens', tokenRows,
    (rows) => JSON.stringify(rows) === JSON.stringify([['VTT', decimal(FAUCET_TOKENS, 6)]]));
  await shotAt('vMain', 'main-faucet-balance-tokens', 'start');
  await shotAt('hist', 'main-faucet-history');

  // ---- A coin send.
  await s.type('#sendTo', other.address);
  await s.type('#sendAmt', COIN_AMOUNT);
  await s.click('#btnReview');
  await waitFor('the coin send\'s dialog', async () => (await app.dialogOpen()) && (await s.text('#mTitle')) === 'Confirm send');
  const coinMaxFee = TRANSFER_GAS * FEE_CAP;
  assert.deepEqual(await dialogRows(), [
    ['Network', 'Testnet (chain 79791)'],
    ['Asset', 'VLTR (native coin)'],
    ['To', other.address],
    ['Amount', `${COIN_AMOUNT} VLTR`],
    ['Max fee', `${decimal(coinMaxFee, 9, { up: true })} VLTR`],
  ]);
  assert.equal(await s.execute('return document.querySelectorAll("#mBody .warn").length'), 0,
    'a fee far below the amount is called high');
  assert.equal(ledger.pool.length, 0, 'something was sent before the confirmation');
  await app.shot('dialog-confirm-coin-send');
  await app.shotOf('#modal .card', 'dialog-confirm-coin-send-card');
  await s.click('#mOk');
  await waitFor('the dialog to close', async () => !(await app.dialogOpen()), { timeoutMs: 60_000 });

  // In the pool: the page lists it as waiting, under the hash the node took.
  assert.equal(ledger.pool.length, 1);
  const coinTx = ledger.pool[0];
  assert.equal(coinTx.to, canonicalAddress(other.address));
  assert.equal(coinTx.value, units(COIN_AMOUNT));
  assert.deepEqual([coinTx.gas, coinTx.tip, coinTx.feeCap], [TRANSFER_GAS, TIP, FEE_CAP]);
  assert.equal(await s.text('#feeInfo'), 'Sent. The transaction should be in a block within 6 to 12 seconds.');
  assert.deepEqual([await s.property('#sendTo', 'value'), await s.property('#sendAmt', 'value')], ['', '']);
  assert.deepEqual((await pendingStore()).map((r) => r.hash.toLowerCase()), [coinTx.hash]);
  await waitSeen('the coin send waiting for a block', history, ([first]) => {
    return first.title === `Sent to ${short(other.address)}` && first.when === 'Waiting for a block' &&
      first.amount === `−${decimal(units(COIN_AMOUNT), 6)} VLTR`;
  });
  await shotAt('hist', 'main-coin-send-waiting');

  await admin(w.devnet, 'mine');
  const coinRecord = mined(coinTx.hash);
  assert.equal(coinRecord.status, 'success');
  assert.equal(BigInt(coinRecord.gasUsed), TRANSFER_GAS);
  const coinFee = TRANSFER_GAS * (BASE_FEE + TIP);
  assert.equal(BigInt(coinRecord.fee), coinFee);
  const afterCoin = FAUCET_COINS - units(COIN_AMOUNT) - coinFee;
  assert.equal(BigInt(await nodeCall(w.devnet, 'vltr_getBalance', [me.address, 'latest'])), afterCoin);
  assert.equal(ledger.accounts.balance(canonicalAddress(other.address)), units(COIN_AMOUNT));
  // The next refresh lists it from the server under its block and drops the pending record. The server
  // writes addresses in lower case; the pending record kept them as typed.
  await waitSeen('the coin send from the server', history, (list) => {
    return list.length === 2 && list[0].title === `Sent to ${short(canonicalAddress(other.address))}` &&
      list[0].when.startsWith(blockText(coinTx.hash)) && list[0].amount === `−${decimal(units(COIN_AMOUNT), 6)} VLTR`;
  });
  assert.deepEqual(await pendingStore(), []);
  await waitFor('the balance less amount and fee', async () => (await s.text('#bal')) === decimal(afterCoin, 6));

  // ---- A VTT send.
  await s.click(`#sendAsset option[value="${token}" i]`);
  assert.equal((await s.property('#sendAsset', 'value')).toLowerCase(), token.toLowerCase());
  await s.type('#sendTo', other.address);
  await s.type('#sendAmt', TOKEN_AMOUNT);
  const beforeReview = watch.calls.length;
  await s.click('#btnReview');
  await waitFor('the token send\'s dialog', async () => (await app.dialogOpen()) && (await s.text('#mTitle')) === 'Confirm send');
  const shownRows = await dialogRows();
  assert.equal(await s.execute('return document.querySelector("#mBody .warn")?.textContent'),
    'Token name and symbol are set by whoever created the contract. Check the contract address above.');
  assert.equal(ledger.pool.length, 0, 'something was sent before the confirmation');
  await app.shot('dialog-confirm-token-send');
  await app.shotOf('#modal .card', 'dialog-confirm-token-send-card');
  await s.click('#mOk');
  await waitFor('the dialog to close', async () => !(await app.dialogOpen()), { timeoutMs: 60_000 });

  assert.equal(ledger.pool.length, 1);
  const tokenTx = ledger.pool[0];
  assert.equal(tokenTx.to, token);
  assert.equal(tokenTx.value, 0n);
  // The dry run: the same transfer asked of the node as a call before anything was signed.
  const dataHex = `0x${Buffer.from(tokenTx.data).toString('hex')}`;
  const dryRuns = watch.calls.slice(beforeReview).filter((c) => c.method === 'vltr_call' && c.params[0].data === dataHex);
  assert.equal(dryRuns.length, 1, 'the transfer was not tried as a call first');
  assert.equal(canonicalAddress(dryRuns[0].params[0].from), canonicalAddress(me.address));
  // Gas: the node's estimate and a fifth more.
  const estimate = BigInt(await nodeCall(w.devnet, 'vltr_estimateGas', [{ from: me.address, to: token, data: dataHex }]));
  assert.equal(estimate, TRANSFER_GAS + callDataGas(tokenTx.data) + TOKEN_METHOD_GAS);
  assert.equal(tokenTx.gas, (estimate * 12n) / 10n);
  assert.deepEqual([tokenTx.tip, tokenTx.feeCap], [TIP, FEE_CAP]);
  assert.deepEqual(shownRows, [
    ['Network', 'Testnet (chain 79791)'],
    ['Token', 'VTT'],
    ['Contract', await s.execute('return VLTR_SAMPLE_TOKENS["79791"]')],
    ['To', other.address],
    ['Amount', `${TOKEN_AMOUNT} VTT`],
    ['Max fee', `${decimal(tokenTx.gas * FEE_CAP, 9, { up: true })} VLTR`],
  ]);
  assert.equal(canonicalAddress(shownRows[2][1]), token);

  // The token's pending record shows its amount and symbol.
  await waitSeen('the token send waiting for a block', history, (list) => {
    return list.length === 3 && list[0].title === `Sent to ${short(other.address)}` &&
      list[0].when === 'Waiting for a block' && list[0].amount === `−${TOKEN_AMOUNT} VTT`;
  });
  await shotAt('hist', 'main-token-send-waiting');

  await admin(w.devnet, 'mine');
  const tokenRecord = mined(tokenTx.hash);
  assert.equal(tokenRecord.status, 'success');
  const tokenFee = BigInt(tokenRecord.gasUsed) * (BASE_FEE + TIP);
  assert.equal(BigInt(tokenRecord.gasUsed), estimate);
  assert.equal(BigInt(tokenRecord.fee), tokenFee);
  const afterToken = afterCoin - tokenFee;
  const tokensLeft = FAUCET_TOKENS - units(TOKEN_AMOUNT);
  assert.equal(BigInt(await nodeCall(w.devnet, 'vltr_getBalance', [me.address, 'latest'])), afterToken);
  assert.equal(ledger.token.balanceOf(canonicalAddress(me.address)), tokensLeft);
  assert.equal(ledger.token.balanceOf(canonicalAddress(other.address)), units(TOKEN_AMOUNT));

  // Both sends from the server, newest first, the token send as a call of the token's contract.
  await waitSeen('both sends from the server', history, (list) => {
    return list.length === 3 &&
      list[0].title === 'Contract call (VTT)' && list[0].when.startsWith(blockText(tokenTx.hash)) && list[0].amount === '' &&
      list[1].title === `Sent to ${short(canonicalAddress(other.address))}` && list[1].when.startsWith(blockText(coinTx.hash)) &&
      list[2].title === `Received from ${short(faucet)}`;
  });
  assert.deepEqual(await pendingStore(), []);
  await waitFor('the balance less the token send\'s fee', async () => (await s.text('#bal')) === decimal(afterToken, 6));

  // The wallet server refuses the history, as its limit does when the clients behind one address ask too
  // often: the page says it could not load it, rather than showing an empty history; the next answer the
  // server gives lists the entries again.
  w.devnet.knobs.update({ history: { status: 429, raw: '{"error":"rate limit exceeded"}' } });
  await waitFor('the refused history', async () => (await s.text('#histInfo')) === 'Could not load history.');
  assert.deepEqual((await history()).map((x) => x.title), ['No transactions yet.']);
  await shotAt('hist', 'main-history-refused');
  w.devnet.knobs.update({ history: null });
  await waitSeen('the history listed again', history, (list) => list.length === 3);
  assert.equal(await s.text('#histInfo'), '');
  // The token balance is read again on its own passes after a send (the ordinary ones are 30 s apart).
  await waitSeen('the token balance refreshed', tokenRows,
    (rows) => JSON.stringify(rows) === JSON.stringify([['VTT', decimal(tokensLeft, 6)]]), 40_000);
  await shotAt('vMain', 'main-after-both-sends-balance-tokens', 'start');
  await shotAt('hist', 'main-after-both-sends-history');

  watch.stop();
  await app.close();
});
