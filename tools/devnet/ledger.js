// The ledger of one chain: accounts, the token contracts, the transaction pool, blocks with their
// base fee, the mined-transaction index behind the history, and the development faucet.
import { RLP } from '@ethereumjs/rlp';
import { keccak_256 } from '@noble/hashes/sha3.js';
import { Accounts } from './accounts.js';
import { applyTransaction } from './execution.js';
import { BLOCK_GAS_LIMIT, effectiveGasPrice, intrinsicGas } from './gas.js';
import { data as hexData, intBytes, quantity, readData } from './hex.js';
import { invalidParams, refused } from './rpc-error.js';
import { TokenContract } from './token.js';
import { readSignedTransaction } from './transaction.js';

const ZERO_HASH = '0x' + '00'.repeat(32);
const seconds = (ms) => Math.floor(ms / 1000);

function blockHash(b) {
  const fields = [readData(b.parentHash), b.number, b.timestamp, b.baseFee, b.gasUsed, ...b.transactions.map(readData)];
  return hexData(keccak_256(RLP.encode(fields.map((f) => (typeof f === 'bigint' || typeof f === 'number' ? intBytes(BigInt(f)) : f)))));
}

export class Ledger {
  /**
   * options: chainId, baseFee, tip (bigint planck), faucetAmount, faucetTokens (bigint), faucetAddress,
   * token {address, symbol, name, decimals}, automine (a block per accepted transaction),
   * onChange (called after every change of the state, for persistence), now (ms clock),
   * tokenTransferFalse (a test knob: the token's transfer answers false while it returns true).
   */
  constructor(options, saved = null) {
    this.chainId = options.chainId;
    this.faucetAmount = options.faucetAmount ?? 0n;
    this.faucetTokens = options.faucetTokens ?? 0n;
    this.faucetAddress = options.faucetAddress;
    this.automine = options.automine ?? true;
    this.onChange = options.onChange ?? (() => {});
    this.now = options.now ?? Date.now;
    this.baseFee = saved ? BigInt(saved.baseFee) : options.baseFee;
    this.tip = saved ? BigInt(saved.tip) : options.tip;
    this.accounts = new Accounts(saved?.accounts);
    // The token's address and texts follow the settings; its balances are the saved ones.
    this.token = new TokenContract({ ...options.token, balances: saved?.token?.balances, transferFalse: options.tokenTransferFalse });
    this.contracts = new Map([[this.token.address, this.token]]);
    for (const t of saved?.tokens ?? []) this.contracts.set(t.address, new TokenContract(t));
    this.seen = new Set(saved?.seen ?? []);
    this.blocks = (saved?.blocks ?? []).map((b) => ({ ...b, baseFee: BigInt(b.baseFee), gasLimit: BigInt(b.gasLimit), gasUsed: BigInt(b.gasUsed) }));
    this.mined = (saved?.mined ?? []).map((r) => ({ ...r, value: BigInt(r.value) }));
    this.known = new Set(this.mined.map((r) => r.hash));
    this.pool = [];
    for (const raw of saved?.pool ?? []) this.#pool(readSignedTransaction(raw, this.chainId));
    if (this.blocks.length === 0) this.#appendBlock([], 0n);
  }

  get head() {
    return this.blocks[this.blocks.length - 1];
  }

  /**
   * One more token contract at `address`, {address, symbol, name, decimals}, for tests that need several;
   * its balances start empty. Kept in the state file beside the sample token.
   */
  addToken(token) {
    if (this.contracts.has(token.address)) throw new Error(`a contract is already at ${token.address}`);
    const contract = new TokenContract({ address: token.address, symbol: token.symbol, name: token.name, decimals: token.decimals });
    this.contracts.set(contract.address, contract);
    this.onChange();
    return contract;
  }

  /** The faucet: the first time an address is seen it gets the starting coins and tokens. */
  see(address) {
    if (this.seen.has(address)) return;
    this.seen.add(address);
    if (this.faucetTokens > 0n) this.token.mint(address, this.faucetTokens);
    if (this.faucetAmount > 0n) this.#mineFaucetGrant(address, this.faucetAmount);
    else this.onChange();
  }

  /** Marks an address as seen without a grant (admin-set accounts stay as they were set). */
  markSeen(address) {
    this.seen.add(address);
    this.onChange();
  }

  pendingNonce(address) {
    return this.accounts.nonce(address) + BigInt(this.pool.filter((t) => t.from === address).length);
  }

  /** What the sender's pooled transactions may still cost at most. */
  #reserved(address) {
    return this.pool.filter((t) => t.from === address).reduce((s, t) => s + t.value + t.gas * t.feeCap, 0n);
  }

  /**
   * Admission of an authenticated transaction (transaction.js checked form, chain and signature):
   * nonce, fees, gas and funds. Throws a refusal and changes nothing, or pools it and returns its hash.
   */
  admit(tx) {
    if (this.known.has(tx.hash)) throw refused('already known');
    const next = this.pendingNonce(tx.from);
    if (tx.nonce < next) throw refused(`nonce too low: next nonce ${next}, tx nonce ${tx.nonce}`);
    if (tx.nonce > next) throw refused(`nonce too high: next nonce ${next}, tx nonce ${tx.nonce}`);
    if (tx.feeCap < tx.tip) throw refused('max priority fee per gas higher than max fee per gas');
    if (tx.feeCap < this.baseFee) {
      throw refused(`max fee per gas less than block base fee: maxFeePerGas ${tx.feeCap}, baseFee ${this.baseFee}`);
    }
    const intrinsic = intrinsicGas(tx.data);
    if (tx.gas < intrinsic) throw refused(`intrinsic gas too low: have ${tx.gas}, want ${intrinsic}`);
    if (tx.gas > BLOCK_GAS_LIMIT) throw refused('exceeds block gas limit');
    const cost = tx.value + tx.gas * tx.feeCap;
    const available = this.accounts.balance(tx.from) - this.#reserved(tx.from);
    if (cost > available) {
      throw refused(`insufficient funds for gas * price + value: balance ${available}, tx cost ${cost}`);
    }
    this.#pool(tx);
    if (this.automine) this.mine();
    else this.onChange();
    return tx.hash;
  }

  #pool(tx) {
    this.pool.push(tx);
    this.known.add(tx.hash);
  }

  /**
   * Mines one block from the pool, in pool order; a sender's later transactions wait behind one that
   * cannot go in yet. A transaction that can no longer apply (its nonce was passed, or its sender can no
   * longer pay all it may cost, as after an admin change) leaves the pool with its sender's later ones.
   * The block is all or nothing: should applying fail, the state and the pool stay as they were.
   */
  mine() {
    const baseFee = this.baseFee;
    const blocked = new Set();
    const dropped = new Set();
    const waiting = [];
    const records = [];
    let gasUsed = 0n;
    const time = Math.max(seconds(this.now()), this.head.timestamp);
    const before = { accounts: this.accounts.toJSON(), balances: [...this.contracts.values()].map((c) => [c, new Map(c.balances)]) };
    try {
      for (const tx of this.pool) {
        if (dropped.has(tx.from) || (!blocked.has(tx.from) && !this.#canApply(tx, baseFee))) {
          dropped.add(tx.from);
          this.known.delete(tx.hash);
          continue;
        }
        if (blocked.has(tx.from) || tx.feeCap < baseFee || gasUsed + tx.gas > BLOCK_GAS_LIMIT) {
          blocked.add(tx.from);
          waiting.push(tx);
          continue;
        }
        const r = applyTransaction(tx, { accounts: this.accounts, contracts: this.contracts, baseFee });
        gasUsed += r.gasUsed;
        records.push({ hash: tx.hash, from: tx.from, to: tx.to, value: tx.value, nonce: Number(tx.nonce), status: r.status, gasUsed: Number(r.gasUsed), fee: quantity(r.fee), time });
      }
    } catch (e) {
      this.accounts = new Accounts(before.accounts);
      for (const [contract, balances] of before.balances) contract.balances = balances;
      for (const tx of this.pool) this.known.add(tx.hash);
      throw e;
    }
    this.pool = waiting;
    return this.#appendBlock(records, gasUsed, time);
  }

  /** Whether tx is its sender's next transaction and the sender can pay everything it may cost. */
  #canApply(tx, baseFee) {
    const mostItCosts = tx.value + tx.gas * effectiveGasPrice(tx, baseFee);
    return tx.nonce === this.accounts.nonce(tx.from) && this.accounts.balance(tx.from) >= mostItCosts;
  }

  #mineFaucetGrant(address, amount) {
    const time = Math.max(seconds(this.now()), this.head.timestamp);
    const seed = new TextEncoder().encode(`devnet faucet ${this.chainId} ${address} ${this.blocks.length}`);
    const hash = hexData(keccak_256(seed));
    this.accounts.credit(address, amount);
    this.known.add(hash);
    const record = { hash, from: this.faucetAddress, to: address, value: amount, nonce: 0, status: 'success', gasUsed: 0, fee: '0x0', time, faucet: true };
    return this.#appendBlock([record], 0n, time);
  }

  #appendBlock(records, gasUsed, time = seconds(this.now())) {
    const parent = this.head;
    const block = {
      number: parent ? parent.number + 1 : 0,
      parentHash: parent ? parent.hash : ZERO_HASH,
      timestamp: time,
      baseFee: this.baseFee,
      gasLimit: BLOCK_GAS_LIMIT,
      gasUsed,
      transactions: records.map((r) => r.hash),
    };
    block.hash = blockHash(block);
    for (const r of records) this.mined.push({ ...r, block: block.number });
    this.blocks.push(block);
    this.onChange();
    return block;
  }

  /** A block by tag ("latest", "pending", "earliest", "safe", "finalized") or hex number; null if none. */
  blockByTag(tag) {
    if (tag === 'latest' || tag === 'pending' || tag === 'safe' || tag === 'finalized') return this.head;
    if (tag === 'earliest') return this.blocks[0];
    if (typeof tag === 'string' && /^0[xX][0-9a-fA-F]{1,16}$/.test(tag)) return this.blocks[Number(BigInt(tag))] ?? null;
    throw invalidParams(`invalid block tag: ${JSON.stringify(tag)}`);
  }

  /** State is kept for the head only; an older block's state is not available. */
  requireHeadState(tag) {
    if (this.blockByTag(tag) !== this.head) throw refused('historical state is not available on this devnet');
  }

  /** Mined transactions that the address sent or received, newest first. */
  history(address) {
    return this.mined.filter((r) => r.from === address || r.to === address).reverse();
  }

  toJSON() {
    return {
      chainId: this.chainId,
      baseFee: quantity(this.baseFee),
      tip: quantity(this.tip),
      accounts: this.accounts.toJSON(),
      token: this.token.toJSON(),
      tokens: [...this.contracts.values()].filter((c) => c !== this.token).map((c) => c.toJSON()),
      seen: [...this.seen],
      blocks: this.blocks.map((b) => ({ ...b, baseFee: quantity(b.baseFee), gasLimit: quantity(b.gasLimit), gasUsed: quantity(b.gasUsed) })),
      mined: this.mined.map((r) => ({ ...r, value: quantity(r.value) })),
      pool: this.pool.map((t) => hexData(t.raw)),
    };
  }
}
