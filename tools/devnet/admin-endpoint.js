// The admin endpoint for tests and development, under "/admin/". Not for the page: no CORS, and
// every POST must carry "Content-Type: application/json" (a cross-site form cannot send that
// without a preflight, which is refused).
//
//   GET  /admin/status                       chain, head block, pool size, fees, token address
//   GET  /admin/knobs                        the knobs now in force
//   POST /admin/knobs    {knob patch}        merge knobs (see knobs.js); null removes one
//   POST /admin/reset                        all knobs back to their defaults
//   POST /admin/chain    {chainId, reset?}   switch the chain (each chain keeps its own ledger)
//   POST /admin/fees     {baseFee?, tip?}    base fee of the next blocks, suggested tip (planck)
//   POST /admin/account  {address, balance?, nonce?, tokens?}   set an account (no faucet grant after)
//   POST /admin/mine                         mine a block now
import { canonicalAddress } from './address.js';
import { readQuantity } from './hex.js';
import { BodyTooLarge, readBody, sendJson, sendTooLarge } from './http-util.js';
import { KnobError } from './knobs.js';

class AdminError extends Error {}

/** An amount as a hex quantity, a decimal text or a safe integer. */
function amount(v, name) {
  if (typeof v === 'number' && Number.isSafeInteger(v) && v >= 0) return BigInt(v);
  if (typeof v === 'string' && /^\d+$/.test(v)) return BigInt(v);
  const q = readQuantity(v);
  if (q === null) throw new AdminError(`${name}: a hex quantity, a decimal text or a whole number`);
  return q;
}

function status(devnet) {
  const l = devnet.ledger;
  return {
    chainId: l.chainId,
    head: l.head.number,
    pool: l.pool.length,
    baseFee: l.baseFee.toString(),
    tip: l.tip.toString(),
    token: l.token.address,
    faucet: l.faucetAddress,
  };
}

const ROUTES = {
  'GET /admin/status': (devnet) => status(devnet),
  'GET /admin/knobs': (devnet) => devnet.knobs.toJSON(),
  'POST /admin/knobs': (devnet, body) => {
    devnet.knobs.update(body);
    return devnet.knobs.toJSON();
  },
  'POST /admin/reset': (devnet) => {
    devnet.knobs.reset();
    return devnet.knobs.toJSON();
  },
  'POST /admin/chain': (devnet, body) => {
    if (!Number.isSafeInteger(body.chainId) || body.chainId <= 0) throw new AdminError('chainId: a positive whole number');
    devnet.switchChain(body.chainId, { reset: body.reset === true });
    return status(devnet);
  },
  'POST /admin/fees': (devnet, body) => {
    const l = devnet.ledger;
    if (body.baseFee !== undefined) l.baseFee = amount(body.baseFee, 'baseFee');
    if (body.tip !== undefined) l.tip = amount(body.tip, 'tip');
    l.onChange();
    return status(devnet);
  },
  'POST /admin/account': (devnet, body) => {
    const l = devnet.ledger;
    const address = canonicalAddress(body.address);
    if (address === null) throw new AdminError('address: not an address ("Q" and 128 hex digits)');
    const balance = body.balance === undefined ? undefined : amount(body.balance, 'balance');
    const nonce = body.nonce === undefined ? undefined : amount(body.nonce, 'nonce');
    const tokens = body.tokens === undefined ? undefined : amount(body.tokens, 'tokens');
    l.accounts.set(address, { balance, nonce });
    if (tokens !== undefined) l.token.setBalance(address, tokens);
    l.markSeen(address);
    return { address, balance: l.accounts.balance(address).toString(), nonce: l.accounts.nonce(address).toString(), tokens: l.token.balanceOf(address).toString() };
  },
  'POST /admin/mine': (devnet) => ({ block: devnet.ledger.mine().number }),
};

export async function serveAdmin(req, res, url, devnet) {
  const route = ROUTES[`${req.method} ${url.pathname}`];
  if (!route) {
    sendJson(res, 404, { error: `no admin route ${req.method} ${url.pathname}` });
    return;
  }
  let body = {};
  if (req.method === 'POST') {
    if (!/^application\/json\b/i.test(req.headers['content-type'] ?? '')) {
      sendJson(res, 415, { error: 'admin requests need Content-Type: application/json' });
      return;
    }
    let text;
    try {
      text = await readBody(req);
    } catch (e) {
      if (!(e instanceof BodyTooLarge)) throw e;
      sendTooLarge(res, e);
      return;
    }
    try {
      body = text.trim() === '' ? {} : JSON.parse(text);
    } catch {
      sendJson(res, 400, { error: 'body is not JSON' });
      return;
    }
    if (typeof body !== 'object' || body === null || Array.isArray(body)) {
      sendJson(res, 400, { error: 'body must be a JSON object' });
      return;
    }
  }
  try {
    sendJson(res, 200, route(devnet, body));
  } catch (e) {
    if (e instanceof AdminError || e instanceof KnobError) sendJson(res, 400, { error: e.message });
    else throw e;
  }
}
