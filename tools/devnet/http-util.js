// Small HTTP helpers: reading a bounded body, answering JSON or text, waiting.
import { setTimeout as sleep } from 'node:timers/promises';

export { sleep };

export const MAX_BODY_BYTES = 4 * 1024 * 1024;

export class BodyTooLarge extends Error {}

/**
 * The request's body as text; rejects with BodyTooLarge past `limit` bytes. The rest of such a body is
 * read and dropped, so that the client still gets its answer (sendTooLarge) before the connection closes.
 */
export function readBody(req, limit = MAX_BODY_BYTES) {
  return new Promise((resolve, reject) => {
    let chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size <= limit) chunks.push(c);
      else if (chunks) {
        chunks = null;
        reject(new BodyTooLarge(`body over ${limit} bytes`));
      }
    });
    req.on('end', () => chunks && resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', reject);
  });
}

/** The answer to a body over the limit: 413, and the connection closes once it is sent. */
export function sendTooLarge(res, error, headers = {}) {
  sendJson(res, 413, { error: error.message }, { ...headers, Connection: 'close' });
}

export function sendJson(res, status, value, headers = {}) {
  sendText(res, status, JSON.stringify(value), { 'Content-Type': 'application/json', ...headers });
}

export function sendText(res, status, text, headers = {}) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store', ...headers });
  res.end(text);
}

/** Endpoint knobs shared by "api/config" and "api/history": delay, dropped connection, raw body. True when answered. */
export async function applyEndpointKnob(req, res, knob, headers) {
  if (knob.delayMs) await sleep(knob.delayMs);
  if (knob.drop) {
    req.socket.destroy();
    return true;
  }
  if (knob.raw !== undefined) {
    sendText(res, knob.status ?? 200, knob.raw, headers);
    return true;
  }
  return false;
}
