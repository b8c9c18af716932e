// Gas rules of the devnet: the intrinsic cost of a transaction and the cost of running the token.

export const TX_BASE_GAS = 21000n;
const ZERO_BYTE_GAS = 4n;
const NONZERO_BYTE_GAS = 16n;
/** What one token method costs beyond the intrinsic gas. */
export const CONTRACT_EXECUTION_GAS = 30000n;
export const BLOCK_GAS_LIMIT = 30000000n;

export function intrinsicGas(data) {
  let gas = TX_BASE_GAS;
  for (const b of data) gas += b === 0 ? ZERO_BYTE_GAS : NONZERO_BYTE_GAS;
  return gas;
}

/** What the sender pays per gas: the base fee plus the tip, the total capped by the fee cap. */
export function effectiveGasPrice(tx, baseFee) {
  const tip = tx.feeCap - baseFee < tx.tip ? tx.feeCap - baseFee : tx.tip;
  return baseFee + tip;
}
