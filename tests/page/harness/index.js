// The page harness: the page built with the page tool and served under the shell's policy, the devnet as its
// wallet server, Debian's Chromium through playwright-core, and the shell's page global played by Node.
//
//   const h = pageHarness();                    // one browser for the test file
//   test('…', async (t) => {
//     const w = await h.open(t, { keystore, storage, clock: true, devnet: { … } });
//     await w.page.click('#btnUnlock'); …
//   });                                          // closed after the test; page errors must be none
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { devnetForTest } from '../../../tools/devnet/test-support/client.js';
import { moduleMissing } from '../../support/vltr-module.js';
import { collectErrors } from './collector.js';
import { BRIDGE_SCRIPT, FakeShell } from './fake-shell.js';
import { buildPage, pageSourcesMissing } from './page-build.js';
import { SETUP_PATH, servePage } from './static-server.js';

const chromiumPath = '/usr/bin/chromium';
const ICONS = ['/favicon.ico', '/icon-192.png'];

/** Why the page tests cannot run here, or false. */
export const skip = moduleMissing || pageSourcesMissing ||
  (existsSync(chromiumPath) ? false : `${chromiumPath} is not installed (Debian package chromium)`);

/** Every wait of the harness ends by this deadline (ms) unless the caller gives its own. */
export const DEADLINE = 15000;

/** The ids of the six views and the loading card. */
export const VIEWS = ['loading', 'vWelcome', 'vCreate', 'vImport', 'vPassword', 'vUnlock', 'vMain'];

export function launchChromium() {
  return chromium.launch({
    executablePath: chromiumPath,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

/** Registers the browser of this test file; `open` starts one wallet page for a test. */
export function pageHarness() {
  let browser = null;
  before(async () => {
    if (!skip) browser = await launchChromium();
  });
  after(async () => {
    await browser?.close();
  });
  return { open: (t, options) => openWallet(browser, t, options) };
}

/**
 * Starts the devnet, builds and serves the page, opens it in a fresh browser context and waits for its first
 * view. Options:
 *   devnet:   devnet settings (tools/devnet/settings.js keys; faucet off unless given)
 *   knobs:    a devnet knob patch (tools/devnet/knobs.js) set before the page starts
 *   keystore: a keystore text stored before the page starts
 *   shell:    a function given the stand-in shell before the page starts (faults, answers, update record)
 *   storage:  page storage entries {key: text} set before the page starts
 *   clock:    true to install Playwright's clock before the page's scripts run; it runs on with real time
 *             until `w.pauseClock()`. 'paused': installed and stopped, so that only the test moves it.
 *   firstView: false to return before the first view is shown
 *   allowErrors: regular expressions of page or console errors this test expects
 */
export async function openWallet(browser, t, options = {}) {
  const net = await devnetForTest(options.devnet ?? {});
  if (options.knobs) net.devnet.knobs.update(options.knobs);
  // Every request the wallet server saw: "GET /api/config", "POST /rpc", …
  const serverRequests = [];
  net.devnet.server.on('request', (req) => serverRequests.push(`${req.method} ${req.url}`));
  const closers = [() => net.close()];
  const close = async () => {
    for (const c of closers.reverse()) await c().catch(() => {});
  };
  try {
    const built = buildPage({ apiBase: net.base, sampleToken79791: net.devnet.ledger.token.address });
    closers.push(async () => built.remove());
    const { dir, settings } = built;
    const server = await servePage(dir, net.base);
    closers.push(() => server.close());
    const shell = new FakeShell();
    closers.push(async () => shell.remove());
    if (options.keystore) shell.store(options.keystore);
    options.shell?.(shell);

    const context = await browser.newContext();
    closers.push(() => context.close());
    await context.exposeBinding('__vltrShellCall', (_source, json, at) => shell.handle(json, at));
    await context.addInitScript(BRIDGE_SCRIPT);
    const page = await context.newPage();
    page.setDefaultTimeout(DEADLINE);
    const errors = collectErrors(page);

    if (options.storage) {
      await page.goto(server.url + SETUP_PATH.slice(1));
      await page.evaluate((entries) => {
        for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
      }, options.storage);
    }
    if (options.clock) await page.clock.install();
    if (options.clock === 'paused') await pauseClock(page);
    await page.goto(server.url);
    const w = new WalletPage({ page, context, shell, net, server, settings, errors, serverRequests });
    w.clockPaused = options.clock === 'paused';
    if (options.firstView !== false) await w.waitView(options.keystore ? 'vUnlock' : 'vWelcome');
    t.after(async () => {
      try {
        // The icons are files of the shell's embedded set, not of the page tool's output.
        assert.deepEqual(server.notFound.filter((p) => !ICONS.includes(p)), [], 'requests without a file');
        assert.deepEqual(errors.unexpected([/Failed to load resource: the server responded with a status of 404/,
          ...(options.allowErrors ?? [])]), [], 'page errors');
      } finally {
        await close();
      }
    });
    return w;
  } catch (e) {
    await close();
    throw e;
  }
}

/**
 * Stops the page's clock: from then on only page.clock.runFor, fastForward and pauseAt move it, and none of the
 * page's timers fires meanwhile. A clock left running moves on with real time between the test's steps, as far
 * as a loaded machine stretches them. pauseAt only goes forward, so it stops a moment after the page's time
 * as read; should the clock pass that moment first, it reads again.
 */
async function pauseClock(page) {
  const end = Date.now() + DEADLINE;
  for (;;) {
    const now = await page.evaluate(() => Date.now());
    try {
      await page.clock.pauseAt(now + 1000);
      return;
    } catch (e) {
      if (!/to the past/.test(e.message) || Date.now() > end) throw e;
    }
  }
}

/** One wallet page and what stands behind it, with the few helpers every flow test needs. */
export class WalletPage {
  constructor({ page, context, shell, net, server, settings, errors, serverRequests }) {
    Object.assign(this, { page, context, shell, net, server, settings, errors, serverRequests });
    /** The devnet itself (knobs, ledger), for changes without a request. */
    this.devnet = net.devnet;
  }

  /** The id of the one visible view (or the loading card), null when none is visible. */
  async view() {
    return this.page.evaluate((ids) => ids.find((id) => {
      const e = document.getElementById(id);
      return e && e.offsetParent !== null;
    }) ?? null, VIEWS);
  }

  async waitView(id, timeout = DEADLINE) {
    try {
      await this.page.locator('#' + id).waitFor({ state: 'visible', timeout });
    } catch (e) {
      throw new Error(`view ${id} not shown within ${timeout} ms (visible: ${await this.view()})`, { cause: e });
    }
  }

  /** Stops the page's clock (installed with `clock: true`), which only the test moves on from then on. */
  async pauseClock() {
    await pauseClock(this.page);
    this.clockPaused = true;
  }

  /**
   * Evaluates an expression among the page's globals and returns its value once it has settled. The page's
   * requests wait their turn under the server's rate limit by the page's clock: while that clock is paused,
   * it is moved on in small steps for as long as the expression is still pending.
   */
  async evaluateInTurn(expression) {
    let settled = false;
    const result = this.page.evaluate(expression).finally(() => {
      settled = true;
    });
    while (this.clockPaused) {
      await Promise.race([result.catch(() => {}), new Promise((r) => setTimeout(r, 50))]);
      if (settled) break;
      await this.page.clock.runFor(100);
    }
    return result;
  }

  /** As `until`, moving a paused clock on between polls for the page's requests that wait their turn. */
  untilInTurn(what, predicate, timeout = DEADLINE) {
    return this.until(what, async () => {
      if (this.clockPaused) await this.page.clock.runFor(100);
      return predicate();
    }, timeout);
  }

  /**
   * Resolves once every command the page has sent so far has been answered and the page has gone on from each
   * answer to its next wait: the stand-in shell answers in the order of the calls, so a probe sent now (a
   * command it does not know, answered false) comes back after them. Held replies and dialogs are not waited for.
   */
  settled() {
    return this.page.evaluate(() => __SHELL__.core.invoke('settled'));
  }

  /** Text content of the element with this id. */
  text(id) {
    return this.page.locator('#' + id).textContent();
  }

  /** Waits until the element's text content matches (a text: equal; a regular expression: matches). */
  async waitText(id, expected, timeout = DEADLINE) {
    const target = expected instanceof RegExp ? { re: expected.source, flags: expected.flags } : { text: expected };
    try {
      await this.page.waitForFunction(([id, target]) => {
        const t = document.getElementById(id)?.textContent ?? '';
        return target.re !== undefined ? new RegExp(target.re, target.flags).test(t) : t === target.text;
      }, [id, target], { timeout });
    } catch (e) {
      throw new Error(`#${id} did not read ${expected} within ${timeout} ms (reads: ${JSON.stringify(await this.text(id))})`, { cause: e });
    }
  }

  /** How many requests of the wallet server began with `prefix` ("GET /api/config"). */
  requestCount(prefix) {
    return this.serverRequests.filter((r) => r.startsWith(prefix)).length;
  }

  isVisible(id) {
    return this.page.locator('#' + id).isVisible();
  }

  /** Every page storage entry. */
  storage() {
    return this.page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
  }

  /** Waits until `predicate` (Node side) is true, polling every 20 ms. */
  async until(what, predicate, timeout = DEADLINE) {
    const end = Date.now() + timeout;
    while (!(await predicate())) {
      if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }
}
