// The HTTP server on 127.0.0.1: routes "rpc", "api/config", "api/history" and "/admin/",
// with CORS for the page's origin and the per-client rate limit.
import http from 'node:http';
import { serveAdmin } from './admin-endpoint.js';
import { serveConfig } from './config-endpoint.js';
import { corsHeaders, preflightHeaders } from './cors.js';
import { serveHistory } from './history-endpoint.js';
import { sendJson } from './http-util.js';
import { RateLimiter } from './rate-limit.js';
import { serveRpc } from './rpc-endpoint.js';

export const HOST = '127.0.0.1';

const ROUTES = {
  '/rpc': { method: 'POST', serve: (req, res, url, devnet, h) => serveRpc(req, res, devnet, h) },
  '/api/config': { method: 'GET', serve: (req, res, url, devnet, h) => serveConfig(req, res, devnet, h) },
  '/api/history': { method: 'GET', serve: (req, res, url, devnet, h) => serveHistory(req, res, url, devnet, h) },
};

export function createServer(devnet) {
  const allowed = devnet.settings.corsOrigins;
  const limiter = new RateLimiter(() => devnet.knobs.rateLimit);

  async function handle(req, res) {
    const url = new URL(req.url, `http://${HOST}`);
    if (devnet.settings.log) devnet.log(`${req.method} ${req.url}`);
    if (url.pathname.startsWith('/admin/')) {
      if (!devnet.settings.admin) return sendJson(res, 404, { error: 'the admin endpoint is off (--no-admin)' });
      return serveAdmin(req, res, url, devnet);
    }
    if (req.method === 'OPTIONS') {
      const h = preflightHeaders(req, allowed);
      res.writeHead(h ? 204 : 403, h ?? {});
      return res.end();
    }
    const headers = corsHeaders(req.headers.origin, allowed);
    if (!limiter.allow(req.socket.remoteAddress)) {
      return sendJson(res, 429, { error: 'rate limit exceeded' }, { ...headers, 'Retry-After': '1' });
    }
    const route = ROUTES[url.pathname];
    if (!route) return sendJson(res, 404, { error: `not found: ${url.pathname}` }, headers);
    if (req.method !== route.method) {
      return sendJson(res, 405, { error: `${url.pathname} takes ${route.method}` }, { ...headers, Allow: route.method });
    }
    return route.serve(req, res, url, devnet, headers);
  }

  return http.createServer((req, res) => {
    handle(req, res).catch((e) => {
      devnet.log(`internal error: ${e.stack}`);
      if (!res.headersSent) sendJson(res, 500, { error: 'internal error' });
      else res.destroy();
    });
  });
}
