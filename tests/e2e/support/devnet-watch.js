// What the end-to-end tests ask of the devnet beyond what the page sees: its admin endpoint, its node's
// answers, and a record of the node methods the page called. The devnet runs in the test's own process, so
// its ledger and method table are at hand; the record wraps the method table and is undone by stop().
import { METHODS } from '../../../tools/devnet/rpc-methods.js';

/** A POST to the devnet's admin endpoint; its JSON answer. */
export async function admin(devnet, path, body = {}) {
  const reply = await fetch(new URL(`admin/${path}`, devnet.url), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(10_000),
  });
  if (!reply.ok) throw new Error(`admin/${path}: HTTP ${reply.status} ${await reply.text()}`);
  return reply.json();
}

/** One node call through the devnet's JSON-RPC endpoint; its result. */
export async function nodeCall(devnet, method, params = []) {
  const reply = await fetch(new URL('rpc', devnet.url), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ jsonrpc: '2.0', id: 1, method, params }),
    signal: AbortSignal.timeout(10_000),
  });
  const answer = await reply.json();
  if (answer.error) throw new Error(`${method}: ${answer.error.message}`);
  return answer.result;
}

/**
 * Records every node method call ({method, params, at}) and every HTTP request path the devnet serves,
 * from now until stop().
 */
export function watchDevnet(devnet) {
  const calls = [];
  const requests = [];
  const originals = new Map();
  for (const [name, method] of Object.entries(METHODS)) {
    originals.set(name, method);
    METHODS[name] = (ledger, params) => {
      calls.push({ method: name, params, at: Date.now() });
      return method(ledger, params);
    };
  }
  const onRequest = (req) => requests.push({ path: req.url.split('?')[0], at: Date.now() });
  devnet.server.prependListener('request', onRequest);
  return {
    calls,
    requests,
    stop() {
      for (const [name, method] of originals) METHODS[name] = method;
      devnet.server.off('request', onRequest);
    },
  };
}
