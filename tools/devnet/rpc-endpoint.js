// POST "rpc": the JSON-RPC 2.0 envelope around the node's methods, with the method knobs applied
// (delay, HTTP failure, dropped connection, non-JSON body, refusal with or without a message,
// canned result), before the node runs the method or after it.
import { BodyTooLarge, readBody, sendJson, sendText, sendTooLarge, sleep } from './http-util.js';
import { METHODS } from './rpc-methods.js';
import { INTERNAL_ERROR, INVALID_REQUEST, METHOD_NOT_FOUND, PARSE_ERROR, REFUSED, RpcError } from './rpc-error.js';

const reply = (id, member) => ({ jsonrpc: '2.0', id, ...member });
const isId = (id) => id === undefined || id === null || typeof id === 'string' || typeof id === 'number';

export async function serveRpc(req, res, devnet, headers) {
  const send = (body, status = 200) => sendJson(res, status, body, headers);
  let msg;
  try {
    msg = JSON.parse(await readBody(req));
  } catch (e) {
    if (e instanceof SyntaxError) send(reply(null, { error: new RpcError(PARSE_ERROR, 'parse error').toJSON() }));
    else if (e instanceof BodyTooLarge) sendTooLarge(res, e, headers);
    else throw e;
    return;
  }
  if (Array.isArray(msg)) {
    send(reply(null, { error: new RpcError(INVALID_REQUEST, 'batch requests are not supported').toJSON() }));
    return;
  }
  // An id is a string, a number or null, so that the answer can always echo it: one that cannot be
  // written back (an object nested too deep, say) must be refused before the method runs, never after.
  const idOk = isId(msg?.id);
  const id = idOk ? (msg.id ?? null) : null;
  if (typeof msg !== 'object' || msg === null || msg.jsonrpc !== '2.0' || typeof msg.method !== 'string' || !idOk) {
    send(reply(id, { error: new RpcError(INVALID_REQUEST, 'invalid request').toJSON() }));
    return;
  }

  const knob = devnet.knobs.takeMethodKnob(msg.method);
  // A knob with "after" lets the node run the method first (a broadcast then sits in the pool) and only
  // then delays or spoils the answer; without it a failure keeps the call from the node.
  const answer = knob?.after ? runMethod(devnet, msg.method, msg.params) : null;
  if (knob?.delayMs) await sleep(knob.delayMs);
  switch (knob?.fail) {
    case 'drop':
      req.socket.destroy();
      return;
    case 'http':
      send({ error: `devnet knob: ${msg.method} fails with HTTP ${knob.status ?? 502}` }, knob.status ?? 502);
      return;
    case 'nonjson':
      sendText(res, 200, 'devnet knob: this body is not JSON', headers);
      return;
    case 'refuse': {
      const error = { code: knob.code ?? REFUSED };
      if (knob.message !== null) error.message = knob.message ?? `devnet knob: ${msg.method} refused`;
      send(reply(id, { error }));
      return;
    }
  }
  if (knob && 'result' in knob) {
    send(reply(id, { result: knob.result }));
    return;
  }
  send(reply(id, answer ?? runMethod(devnet, msg.method, msg.params)));
}

/** Runs one node method: {result} or {error}. */
function runMethod(devnet, name, params) {
  const method = Object.hasOwn(METHODS, name) ? METHODS[name] : null;
  if (!method) return { error: new RpcError(METHOD_NOT_FOUND, `the method ${name} does not exist`).toJSON() };
  try {
    return { result: method(devnet.ledger, params) };
  } catch (e) {
    if (!(e instanceof RpcError)) {
      devnet.log(`internal error in ${name}: ${e.stack}`);
      e = new RpcError(INTERNAL_ERROR, 'internal error');
    }
    return { error: e.toJSON() };
  }
}
