// The wallet server's per-client rate limit (10 requests per second from one address):
// a fixed one-second window per client address. A limit of 0 admits everything.

export class RateLimiter {
  constructor(limit, now = Date.now) {
    this.limit = limit; // a function giving the current limit, so the knob can change it
    this.now = now;
    this.windows = new Map();
  }

  allow(client) {
    const limit = this.limit();
    if (!limit) return true;
    const second = Math.floor(this.now() / 1000);
    const w = this.windows.get(client);
    if (!w || w.second !== second) {
      this.windows.set(client, { second, count: 1 });
      return true;
    }
    w.count += 1;
    return w.count <= limit;
  }
}
