// A small client of WebKit's own WebDriver server (WebKitWebDriver): the server in a process group of
// its own, and the W3C WebDriver calls the end-to-end tests make, each over plain fetch with a deadline.
// A driver call never waits for ever: a session request that the program does not answer (a build
// without automation) hangs otherwise, and so does any call while the page's one thread is busy.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
// A key derivation with the strong setting holds the page's thread for seconds; a call that needs the
// page waits for it. Under load that can be tens of seconds, never minutes.
const CALL_DEADLINE_MS = 60_000;

/** A TCP port on 127.0.0.1 that nothing listens on at the moment. */
async function freePort() {
  const server = createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

/**
 * Starts WebKitWebDriver with the environment and working folder the program is to get (the driver passes
 * its own on). Everything it starts (the program and its web processes) stays in the driver's process
 * group, which stop() ends as a whole: killing the driver alone leaves the program running.
 */
export async function startDriver(env, cwd) {
  const port = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${port}`],
    { env, cwd, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  running.add(child.pid);
  child.on('exit', () => running.delete(child.pid));
  const driver = new Driver(child, `http://127.0.0.1:${port}`);
  try {
    await driver.waitReady();
  } catch (e) {
    await driver.stop();
    throw e;
  }
  return driver;
}

// Process groups of drivers still running; a test process that ends without stopping them (a failure
// outside a test's own clean-up) takes them with it.
const running = new Set();
process.on('exit', () => {
  for (const pid of running) signalGroup(pid, 'SIGKILL');
});

class Driver {
  constructor(child, base) {
    this.child = child;
    this.base = base;
    this.output = '';  // the driver's and the program's standard output and error, together
    this.exited = once(child, 'exit');
    for (const stream of [child.stdout, child.stderr]) {
      stream.setEncoding('utf8');
      stream.on('data', (text) => {
        this.output += text;
      });
    }
  }

  async waitReady() {
    const deadline = Date.now() + 10_000;
    for (;;) {
      if (this.child.exitCode !== null) throw new Error(`WebKitWebDriver ended: ${this.output}`);
      try {
        const reply = await fetch(`${this.base}/status`, { signal: AbortSignal.timeout(1000) });
        if ((await reply.json()).value?.ready !== undefined) return;
      } catch {
        // not listening yet
      }
      if (Date.now() > deadline) throw new Error('WebKitWebDriver did not start listening');
      await sleep(50);
    }
  }

  /** One WebDriver call; its answer's value, or an Error with the driver's error and message. */
  async call(method, path, body, deadlineMs = CALL_DEADLINE_MS) {
    let reply;
    try {
      reply = await fetch(this.base + path, {
        method,
        headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(deadlineMs),
      });
    } catch (e) {
      throw new Error(`${method} ${path}: no answer within ${deadlineMs} ms (${e.name})`);
    }
    const answer = await reply.json();
    if (!reply.ok) {
      const error = new Error(`${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
      error.webdriver = answer.value?.error;
      throw error;
    }
    return answer.value;
  }

  /** A new session that starts program with args (no browser name: the driver adds nothing of its own). */
  async newSession(program, args, deadlineMs = 30_000) {
    const capabilities = { alwaysMatch: { 'webkitgtk:browserOptions': { binary: program, args } } };
    const value = await this.call('POST', '/session', { capabilities }, deadlineMs);
    return new Session(this, value.sessionId);
  }

  /** Ends the driver's whole process group: the driver, the program and its web processes. */
  async stop() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      signalGroup(this.child.pid, 'SIGTERM');
      // An unreferenced timer: once the race is decided it must not hold the test process open.
      const ended = await Promise.race([this.exited.then(() => true), sleep(3000, false, { ref: false })]);
      if (!ended) signalGroup(this.child.pid, 'SIGKILL');
      await this.exited;
    }
    // The program may outlive the driver by a moment; it is in the same group.
    signalGroup(this.child.pid, 'SIGKILL');
  }
}

function signalGroup(pid, signal) {
  try {
    process.kill(-pid, signal);
  } catch (e) {
    if (e.code !== 'ESRCH') throw e;  // the group is already gone
  }
}

export class Session {
  constructor(driver, id) {
    this.driver = driver;
    this.path = `/session/${id}`;
  }

  call(method, path, body, deadlineMs) {
    return this.driver.call(method, this.path + path, body, deadlineMs);
  }

  /** Ends the session; the driver closes the program. */
  async end() {
    await this.call('DELETE', '');
  }

  /** The element the CSS selector finds first; throws when there is none. */
  async find(selector) {
    const value = await this.call('POST', '/element', { using: 'css selector', value: selector });
    return value[ELEMENT];
  }

  async click(selector) {
    await this.call('POST', `/element/${await this.find(selector)}/click`, {});
  }

  /** Types the text into the field, as keys (after what the field already holds). */
  async type(selector, text) {
    await this.call('POST', `/element/${await this.find(selector)}/value`, { text });
  }

  async clear(selector) {
    await this.call('POST', `/element/${await this.find(selector)}/clear`, {});
  }

  /** The element's rendered text. */
  async text(selector) {
    return this.call('GET', `/element/${await this.find(selector)}/text`);
  }

  async property(selector, name) {
    return this.call('GET', `/element/${await this.find(selector)}/property/${name}`);
  }

  async displayed(selector) {
    return this.call('GET', `/element/${await this.find(selector)}/displayed`);
  }

  /** The element's rectangle in CSS pixels of the viewport: {x, y, width, height}. */
  async rect(selector) {
    return this.call('GET', `/element/${await this.find(selector)}/rect`);
  }

  /** Runs the function body in the page with the arguments; its return value. */
  async execute(script, args = []) {
    return this.call('POST', '/execute/sync', { script, args });
  }

  /** Waits until the page has painted what it has: a picture taken right after typing can miss the last keys. */
  async painted() {
    await this.call('POST', '/execute/async', {
      script: 'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));',
      args: [],
    });
  }
}
