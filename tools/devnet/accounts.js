// Account state of one chain: balance (planck) and nonce per address (canonical address text).
import { quantity } from './hex.js';

export class Accounts {
  constructor(json = {}) {
    this.map = new Map();
    for (const [address, a] of Object.entries(json)) {
      this.map.set(address, { balance: BigInt(a.balance), nonce: BigInt(a.nonce) });
    }
  }

  #entry(address) {
    let a = this.map.get(address);
    if (!a) {
      a = { balance: 0n, nonce: 0n };
      this.map.set(address, a);
    }
    return a;
  }

  balance(address) {
    return this.map.get(address)?.balance ?? 0n;
  }

  nonce(address) {
    return this.map.get(address)?.nonce ?? 0n;
  }

  credit(address, amount) {
    this.#entry(address).balance += amount;
  }

  debit(address, amount) {
    const a = this.#entry(address);
    if (a.balance < amount) throw new Error(`debit of ${amount} exceeds the balance of ${address}`);
    a.balance -= amount;
  }

  bumpNonce(address) {
    this.#entry(address).nonce += 1n;
  }

  set(address, { balance, nonce }) {
    const a = this.#entry(address);
    if (balance !== undefined) a.balance = balance;
    if (nonce !== undefined) a.nonce = nonce;
  }

  toJSON() {
    const out = {};
    for (const [address, a] of this.map) out[address] = { balance: quantity(a.balance), nonce: quantity(a.nonce) };
    return out;
  }
}
