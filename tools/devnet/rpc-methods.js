// The node's JSON-RPC methods, each taking the current chain's ledger and the params.
import { canonicalAddress } from './address.js';
import { callContract, estimateGas } from './execution.js';
import { data as hexData, quantity, readData, readQuantity } from './hex.js';
import { invalidParams, refused } from './rpc-error.js';
import { readSignedTransaction } from './transaction.js';

function list(params, min, max) {
  const p = params ?? [];
  if (!Array.isArray(p)) throw invalidParams('params must be an array');
  if (p.length < min || p.length > max) throw invalidParams(`expected ${min === max ? min : `${min} to ${max}`} params, got ${p.length}`);
  return p;
}

function address(value, name) {
  const a = canonicalAddress(value);
  if (a === null) throw invalidParams(`${name}: not an address ("Q" and 128 hex digits)`);
  return a;
}

function optionalQuantity(value, name) {
  if (value === undefined || value === null) return 0n;
  const n = readQuantity(value);
  if (n === null) throw invalidParams(`${name}: not a hex quantity`);
  return n;
}

/** A call object {from?, to, value?, data? (or input)}; other members (gas, fees) are ignored. */
function callObject(value) {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) throw invalidParams('call: not an object');
  const text = value.data ?? value.input ?? '0x';
  const data = readData(text);
  if (data === null) throw invalidParams('data: not hex data');
  return {
    from: value.from === undefined || value.from === null ? null : address(value.from, 'from'),
    to: address(value.to, 'to'),
    value: optionalQuantity(value.value, 'value'),
    data,
  };
}

function blockJson(block, full, ledger) {
  const txs = full
    ? ledger.mined.filter((r) => r.block === block.number).map((r) => txJson(r, ledger))
    : block.transactions;
  return {
    number: quantity(block.number),
    hash: block.hash,
    parentHash: block.parentHash,
    timestamp: quantity(block.timestamp),
    baseFeePerGas: quantity(block.baseFee),
    gasLimit: quantity(block.gasLimit),
    gasUsed: quantity(block.gasUsed),
    transactions: txs,
  };
}

function txJson(r, ledger) {
  return {
    hash: r.hash,
    from: r.from,
    to: r.to,
    value: quantity(r.value),
    nonce: quantity(r.nonce),
    blockNumber: quantity(r.block),
    blockHash: ledger.blocks[r.block].hash,
    status: r.status,
  };
}

export const METHODS = {
  vltr_chainId(ledger, params) {
    list(params, 0, 0);
    return quantity(ledger.chainId);
  },

  vltr_blockNumber(ledger, params) {
    list(params, 0, 0);
    return quantity(ledger.head.number);
  },

  vltr_maxPriorityFeePerGas(ledger, params) {
    list(params, 0, 0);
    return quantity(ledger.tip);
  },

  vltr_getBalance(ledger, params) {
    const [a, tag = 'latest'] = list(params, 1, 2);
    const who = address(a, 'address');
    ledger.requireHeadState(tag);
    ledger.see(who);
    return quantity(ledger.accounts.balance(who));
  },

  vltr_getTransactionCount(ledger, params) {
    const [a, tag = 'latest'] = list(params, 1, 2);
    const who = address(a, 'address');
    ledger.requireHeadState(tag);
    ledger.see(who);
    return quantity(tag === 'pending' ? ledger.pendingNonce(who) : ledger.accounts.nonce(who));
  },

  vltr_getBlockByNumber(ledger, params) {
    const [tag, full = false] = list(params, 1, 2);
    if (typeof full !== 'boolean') throw invalidParams('second param must be a boolean');
    const block = ledger.blockByTag(tag);
    return block ? blockJson(block, full, ledger) : null;
  },

  vltr_estimateGas(ledger, params) {
    const [c, tag = 'latest'] = list(params, 1, 2);
    const call = callObject(c);
    ledger.requireHeadState(tag);
    if (call.value > 0n && (call.from === null || ledger.accounts.balance(call.from) < call.value)) {
      throw refused('insufficient funds for transfer');
    }
    return quantity(estimateGas(call, ledger.contracts));
  },

  vltr_call(ledger, params) {
    const [c, tag = 'latest'] = list(params, 1, 2);
    const call = callObject(c);
    ledger.requireHeadState(tag);
    return hexData(callContract(call, ledger.contracts));
  },

  vltr_sendRawTransaction(ledger, params) {
    const [raw] = list(params, 1, 1);
    if (typeof raw !== 'string') throw invalidParams('raw transaction must be a hex text');
    return ledger.admit(readSignedTransaction(raw, ledger.chainId));
  },
};
