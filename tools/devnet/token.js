// A token contract of the devnet (the sample "VTT" / "VltrTestToken", and any a test adds), answering
// balanceOf, decimals, symbol, name and transfer in the contract ABI's 64-byte words. State: the token balances.
import { argWord, boolWord, selector, stringOutput, uintWord, wordToAddress, wordToUint } from './abi-words.js';
import { toHex } from './hex.js';
import { reverted } from './rpc-error.js';

const MAX_UINT256 = (1n << 256n) - 1n;

const METHODS = new Map(
  ['balanceOf(address)', 'decimals()', 'symbol()', 'name()', 'transfer(address,uint256)'].map((sig) => [
    toHex(selector(sig)),
    sig.slice(0, sig.indexOf('(')),
  ]),
);

export const TOKEN_DEFAULTS = Object.freeze({ symbol: 'VTT', name: 'VltrTestToken', decimals: 18 });

export class TokenContract {
  /** `transferFalse()` true makes `transfer` answer false and move nothing, as some tokens refuse quietly. */
  constructor({ address, symbol = TOKEN_DEFAULTS.symbol, name = TOKEN_DEFAULTS.name, decimals = TOKEN_DEFAULTS.decimals, balances = {}, transferFalse = () => false }) {
    this.address = address;
    this.transferFalse = transferFalse;
    this.symbol = symbol;
    this.name = name;
    this.decimals = decimals;
    this.balances = new Map(Object.entries(balances).map(([a, v]) => [a, BigInt(v)]));
  }

  balanceOf(address) {
    return this.balances.get(address) ?? 0n;
  }

  mint(address, amount) {
    this.balances.set(address, this.balanceOf(address) + amount);
  }

  setBalance(address, amount) {
    this.balances.set(address, amount);
  }

  /**
   * Runs call data from `from` carrying `value` planck. Returns the output bytes; throws a revert
   * (RpcError) when the call fails. State changes only when `commit` is set and nothing failed.
   */
  run(from, callData, value, { commit }) {
    if (value !== 0n) throw reverted('token does not accept coins');
    const method = callData.length >= 4 ? METHODS.get(toHex(callData.subarray(0, 4))) : undefined;
    switch (method) {
      case 'decimals':
        return uintWord(this.decimals);
      case 'symbol':
        return stringOutput(this.symbol);
      case 'name':
        return stringOutput(this.name);
      case 'balanceOf': {
        const owner = argWord(callData, 0);
        if (!owner) throw reverted('short call data');
        return uintWord(this.balanceOf(wordToAddress(owner)));
      }
      case 'transfer':
        return this.transfer(from, callData, commit);
      default:
        throw reverted('unknown method');
    }
  }

  transfer(from, callData, commit) {
    const toWord = argWord(callData, 0);
    const amountWord = argWord(callData, 1);
    if (!toWord || !amountWord) throw reverted('short call data');
    if (this.transferFalse()) return boolWord(false);
    const to = wordToAddress(toWord);
    const amount = wordToUint(amountWord);
    if (amount > MAX_UINT256) throw reverted('amount above uint256');
    if (!from || this.balanceOf(from) < amount) throw reverted('transfer amount exceeds balance');
    if (commit) {
      this.balances.set(from, this.balanceOf(from) - amount);
      this.balances.set(to, this.balanceOf(to) + amount);
    }
    return boolWord(true);
  }

  toJSON() {
    const balances = {};
    for (const [a, v] of this.balances) balances[a] = '0x' + v.toString(16);
    return { address: this.address, symbol: this.symbol, name: this.name, decimals: this.decimals, balances };
  }
}
