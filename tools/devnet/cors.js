// CORS for the wallet's page origin. An allowed origin is an exact origin ("vltr://localhost"),
// an origin with any port ("http://127.0.0.1:*"), or "*" for any origin.

export function originAllowed(origin, allowed) {
  if (!origin) return false;
  return allowed.some((a) => {
    if (a === '*' || a === origin) return true;
    if (!a.endsWith(':*')) return false;
    const base = a.slice(0, -2);
    return origin === base || (origin.startsWith(base + ':') && /^\d{1,5}$/.test(origin.slice(base.length + 1)));
  });
}

/** Headers for an answer to a request from `origin` (none for a foreign or missing origin). */
export function corsHeaders(origin, allowed) {
  if (!originAllowed(origin, allowed)) return { Vary: 'Origin' };
  return { 'Access-Control-Allow-Origin': origin, Vary: 'Origin' };
}

/** Headers of a preflight answer. */
export function preflightHeaders(req, allowed) {
  const origin = req.headers.origin;
  if (!originAllowed(origin, allowed)) return null;
  const h = {
    ...corsHeaders(origin, allowed),
    'Access-Control-Allow-Methods': 'GET, POST, OPTIONS',
    'Access-Control-Allow-Headers': 'Content-Type',
    'Access-Control-Max-Age': '600',
  };
  // Chromium's private network access preflight, for pages on other addresses than the devnet's.
  if (req.headers['access-control-request-private-network'] === 'true') h['Access-Control-Allow-Private-Network'] = 'true';
  return h;
}
