// JSON-RPC 2.0 errors of the node. Any of these reaches the page as a refusal (`rpcRejected`).

export class RpcError extends Error {
  constructor(code, message, data) {
    super(message);
    this.code = code;
    this.data = data;
  }

  toJSON() {
    const e = { code: this.code, message: this.message };
    if (this.data !== undefined) e.data = this.data;
    return e;
  }
}

export const PARSE_ERROR = -32700;
export const INVALID_REQUEST = -32600;
export const METHOD_NOT_FOUND = -32601;
export const INVALID_PARAMS = -32602;
export const INTERNAL_ERROR = -32603;
/** The node refused a transaction or a request it understood (code -32000, the usual node convention). */
export const REFUSED = -32000;
/** A contract call reverted. */
export const EXECUTION_REVERTED = 3;

export const invalidParams = (message) => new RpcError(INVALID_PARAMS, message);
export const refused = (message) => new RpcError(REFUSED, message);
export const reverted = (reason) =>
  new RpcError(EXECUTION_REVERTED, reason ? `execution reverted: ${reason}` : 'execution reverted');
