// HTTP helpers for the suites: JSON-RPC calls, GETs and admin requests against a running devnet.
import { startDevnet } from '../devnet.js';

/**
 * A devnet on a free port. Faucet off unless asked, a block per transaction. It admits 10 requests per second
 * from one client, as the wallet server does; a test that sends requests back to back turns that off by
 * name, with `rateLimit: 0`.
 */
export async function devnetForTest(overrides = {}) {
  const devnet = await startDevnet({ port: 0, faucet: 0n, faucetTokens: 0n, ...overrides });
  const base = devnet.url;
  let id = 0;
  async function post(path, body, headers = {}) {
    const res = await fetch(base + path, { method: 'POST', headers: { 'Content-Type': 'application/json', ...headers }, body: typeof body === 'string' ? body : JSON.stringify(body) });
    return res;
  }
  const client = {
    devnet,
    base,
    /** The whole JSON-RPC answer. */
    async call(method, params = []) {
      const res = await post('rpc', { jsonrpc: '2.0', id: ++id, method, params });
      return { status: res.status, body: await res.json() };
    },
    /** The result, or throws with the JSON-RPC error attached. */
    async rpc(method, params = []) {
      const { body } = await client.call(method, params);
      if (body.error) throw Object.assign(new Error(`${method}: ${body.error.message}`), { rpcError: body.error });
      return body.result;
    },
    async get(path, headers = {}) {
      return fetch(base + path, { headers });
    },
    async getJson(path) {
      return (await fetch(base + path)).json();
    },
    post,
    async admin(path, body = {}) {
      const res = await post('admin/' + path, body);
      const json = await res.json();
      if (res.status !== 200) throw new Error(`admin ${path}: ${res.status} ${json.error}`);
      return json;
    },
    async history(address) {
      return client.getJson('api/history?address=' + encodeURIComponent(address));
    },
    async balance(address) {
      return BigInt(await client.rpc('vltr_getBalance', [address, 'latest']));
    },
    async nonce(address, tag = 'pending') {
      return BigInt(await client.rpc('vltr_getTransactionCount', [address, tag]));
    },
    close: () => devnet.close(),
  };
  return client;
}
