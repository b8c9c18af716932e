// Running transactions and calls against the state of one chain: coin transfers and token calls.
import { CONTRACT_EXECUTION_GAS, effectiveGasPrice, intrinsicGas } from './gas.js';
import { RpcError } from './rpc-error.js';

/**
 * Applies a mined transaction. The sender always pays the gas used and its nonce advances; the
 * value moves and the contract changes only on success. Returns {status, gasUsed, fee}.
 */
export function applyTransaction(tx, { accounts, contracts, baseFee }) {
  const price = effectiveGasPrice(tx, baseFee);
  const contract = contracts.get(tx.to);
  let gasUsed = intrinsicGas(tx.data);
  let status = 'success';
  if (contract) {
    gasUsed += CONTRACT_EXECUTION_GAS;
    if (gasUsed > tx.gas) {
      gasUsed = tx.gas; // out of gas: everything is spent, nothing happens
      status = 'failed';
    } else {
      try {
        contract.run(tx.from, tx.data, tx.value, { commit: true });
      } catch (e) {
        if (!(e instanceof RpcError)) throw e;
        status = 'failed';
      }
    }
  }
  const fee = gasUsed * price;
  accounts.debit(tx.from, fee);
  if (status === 'success' && tx.value > 0n) {
    accounts.debit(tx.from, tx.value);
    accounts.credit(tx.to, tx.value);
  }
  accounts.bumpNonce(tx.from);
  return { status, gasUsed, fee };
}

/** A read-only call: the contract's output bytes, "0x" for an address without code; throws a revert. */
export function callContract({ from, to, data, value }, contracts) {
  const contract = contracts.get(to);
  if (!contract) return new Uint8Array(0);
  return contract.run(from, data, value, { commit: false });
}

/** The gas a call would use; a call that would revert throws the revert. */
export function estimateGas(call, contracts) {
  const base = intrinsicGas(call.data);
  if (!contracts.get(call.to)) return base;
  callContract(call, contracts);
  return base + CONTRACT_EXECUTION_GAS;
}
