// The real program under test, as a person has it on a desktop: the automation build of the wallet on the
// X display that run.sh started, against a devnet on the port the build's page talks to, with home, data,
// configuration, cache and runtime folders of its own for each test (so the keystore folder and the page's
// storage are the test's own). Launches are either driven through WebKit's WebDriver (--automation) or
// plain, as a person starts the program, for what a driven view cannot do (WebKit never shows the file
// chooser of a view that automation controls).
//
//   walletTest('name', async (w) => {       // folders and devnet; everything is ended after the test
//     const app = await w.drive();          // the program started by WebDriver; app.s is the session
//     await app.waitView('vWelcome'); await app.shot('welcome');
//     await app.close();                    // closed as a person closes it; nothing on its error stream
//   });
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { startDevnet } from '../../../tools/devnet/devnet.js';
import { startDriver } from './webdriver.js';
import { findWindow, grabWindow, pressKeys, run, waitFor, windowGone } from './x11.js';

const root = new URL('../../../', import.meta.url).pathname;
export const PROGRAM = process.env.VLTR_E2E_PROGRAM ?? `${root}build/automation/veltranoma-wallet`;
export const ARTIFACTS = `${root}build/automation/tests/e2e/artifacts`;
// The automation preset builds the page against this address (VLTR_API_BASE).
export const DEVNET_PORT = 7990;
export const TITLE = 'Veltranoma Wallet';
export const VIEWS = ['loading', 'vWelcome', 'vCreate', 'vImport', 'vPassword', 'vUnlock', 'vMain'];

const TOOLS = ['WebKitWebDriver', 'xdotool', 'xclip', 'import', 'convert'];
async function missingTool() {
  for (const tool of TOOLS) {
    try {
      await run('sh', ['-c', `command -v ${tool}`]);
    } catch {
      return `${tool} is not installed (scripts/setup installs it)`;
    }
  }
  return false;
}

/** Why the suite cannot run here, or false. */
export const skip = !existsSync(PROGRAM) ? `${PROGRAM} is not built (cmake --preset automation)`
  : !process.env.DISPLAY ? 'no X display: run the suite through tests/e2e/run.sh'
  : await missingTool();

/**
 * A test of the suite: fn gets the test's own world (below). When it fails, a picture of the whole
 * screen is kept beside the test's other pictures, as "failure.png".
 */
export function walletTest(name, fn) {
  test(name, { skip }, async (t) => {
    const w = await wallet(t);
    try {
      await fn(w);
    } catch (e) {
      mkdirSync(w.artifacts, { recursive: true });
      await run('import', ['-window', 'root', join(w.artifacts, 'failure.png')], { timeoutMs: 20_000 }).catch(() => {});
      throw e;
    }
  });
}

/** A test's own world: folders, environment, devnet and artifacts; ended when the test ends. */
async function wallet(t) {
  const work = mkdtempSync(join(tmpdir(), 'vltr-e2e-'));
  const dirs = { home: 'home', data: 'data', config: 'config', cache: 'cache', run: 'run', files: 'files' };
  for (const [key, name] of Object.entries(dirs)) {
    dirs[key] = join(work, name);
    mkdirSync(dirs[key], { mode: 0o700 });
  }
  const env = { ...process.env, HOME: dirs.home, XDG_DATA_HOME: dirs.data, XDG_CONFIG_HOME: dirs.config,
    XDG_CACHE_HOME: dirs.cache, XDG_RUNTIME_DIR: dirs.run };
  delete env.WEBKIT_INSPECTOR_SERVER;
  delete env.WEBKIT_INSPECTOR_HTTP_SERVER;

  let devnet;
  try {
    devnet = await startDevnet({ port: DEVNET_PORT });
  } catch (e) {
    rmSync(work, { recursive: true, force: true });
    throw new Error(`the devnet cannot listen on ${DEVNET_PORT}, the automation build's wallet server: ${e.message}`);
  }
  const artifacts = join(ARTIFACTS, t.name.replace(/[^A-Za-z0-9]+/g, '-').replace(/^-|-$/g, ''));
  rmSync(artifacts, { recursive: true, force: true });

  const launches = [];
  let shots = 0;
  const world = {
    artifacts,
    dirs,
    env,
    devnet,
    keystoreFolder: join(dirs.data, 'com.veltranoma.wallet'),
    /** The path of the next artifact picture called name. */
    artifact(name) {
      mkdirSync(artifacts, { recursive: true });
      shots += 1;
      return join(artifacts, `${String(shots).padStart(2, '0')}-${name}.png`);
    },
    /** The program started by WebDriver with --automation. */
    async drive() {
      const launch = await drivenLaunch(world);
      launches.push(launch);
      return launch;
    },
    /** The program started as a person starts it, without automation. */
    async launch() {
      const launch = await plainLaunch(world);
      launches.push(launch);
      return launch;
    },
  };
  t.after(async () => {
    for (const launch of launches) await launch.end();
    await devnet.close();
    rmSync(work, { recursive: true, force: true });
  });
  return world;
}

/** Waits for the program's window; the launch before it must have closed its own. */
async function programWindow() {
  return findWindow(TITLE, { timeoutMs: 30_000 });
}

/** Whether the program the driver started is still running (not counting what is left of it). */
async function programRunsUnder(driver) {
  try {
    const program = PROGRAM.replace(/[\][\\.*^$?+(){}|]/g, '\\$&');
    await run('pgrep', ['-g', String(driver.child.pid), '-f', `^${program} `]);
    return true;
  } catch {
    return false;  // pgrep found none
  }
}

async function drivenLaunch(world) {
  // Started from the desktop, the program's working folder is the home folder (where its save dialog opens).
  const driver = await startDriver(world.env, world.dirs.home);
  let session;
  try {
    session = await driver.newSession(PROGRAM, ['--automation']);
  } catch (e) {
    await driver.stop();
    throw e;
  }
  const launch = {
    s: session,
    window: null,
    /** The id of the view (or the loading card) that is shown; null while none is. */
    view() {
      return session.execute(`return ${JSON.stringify(VIEWS)}.find((id) => {
        const element = document.getElementById(id);
        return element && !element.classList.contains('hidden');
      }) ?? null`);
    },
    /** Whether the page's dialog is open. */
    dialogOpen() {
      return session.execute('return !document.getElementById("modal").classList.contains("hidden")');
    },
    async waitView(id, timeoutMs = 60_000) {
      let shown;
      await waitFor(`view ${id}`, async () => (shown = await launch.view()) === id, { timeoutMs })
        .catch((e) => {
          throw new Error(`${e.message}; shown: ${shown}`);
        });
    },
    /**
     * Keeps a picture of the window as a person sees it (the page fills it) as an artifact; its path. The
     * picture comes from the X server: WebKit's own screenshot of a view drawn without the GPU never answers.
     */
    async shot(name) {
      const file = world.artifact(name);
      await session.painted();
      await grabWindow(launch.window, file);
      return file;
    },
    /** Keeps a picture of one element, cut from a picture of the window; its path. */
    async shotOf(selector, name) {
      const whole = join(world.dirs.files, 'viewport.png');
      await session.painted();
      await grabWindow(launch.window, whole);
      const rect = await session.rect(selector);
      const scale = await session.execute('return window.devicePixelRatio');
      const box = [rect.width, rect.height, rect.x, rect.y].map((v) => Math.round(v * scale));
      const file = world.artifact(name);
      await run('convert', [whole, '-crop', `${box[0]}x${box[1]}+${box[2]}+${box[3]}`, '+repage', file]);
      return file;
    },
    /**
     * Closes the window as a person does (the window manager's alt+F4): the program ends by itself, and its
     * error stream stayed empty.
     */
    async close() {
      await pressKeys(launch.window, 'alt+F4');
      await windowGone(launch.window, 'the program');
      await waitFor('the program to end', async () => !(await programRunsUnder(driver)));
      await launch.end();
      assert.equal(unexpectedOutput(driver.output), '', 'the program (or the driver) wrote to its error stream');
    },
    /** Ends the driver's process group with the program in it. */
    end: () => driver.stop(),
  };
  try {
    launch.window = await programWindow();
  } catch (e) {
    await driver.stop();
    throw new Error(`${e.message}; program output: ${driver.output}`);
  }
  return launch;
}

// What a launch wrote besides the update check's own reports ("updater: " and the error): the check
// cannot reach the maker's update server from a test (the display session sends it to a proxy on
// loopback that is not there), and says so.
export function unexpectedOutput(text) {
  return text.split('\n').filter((line) => line !== '' && !line.startsWith('updater: ')).join('\n');
}

async function plainLaunch(world) {
  const child = spawn(PROGRAM, [],
    { env: world.env, cwd: world.dirs.home, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  for (const stream of [child.stdout, child.stderr]) {
    stream.setEncoding('utf8');
    stream.on('data', (text) => {
      output += text;
    });
  }
  const exited = once(child, 'exit');
  const launch = {
    window: null,
    /** Closes the window as a person does: the program ends with 0 and wrote nothing. */
    async close() {
      await pressKeys(launch.window, 'alt+F4');
      // An unreferenced timer: once the race is decided it must not hold the test process open.
      const [code] = await Promise.race([exited, sleep(20_000, ['still running'], { ref: false })]);
      assert.equal(code, 0, `the program ended with ${code}: ${output}`);
      assert.equal(unexpectedOutput(output), '', 'the program wrote to its error stream');
    },
    async end() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch (e) {
        if (e.code !== 'ESRCH') throw e;
      }
      await exited;
    },
  };
  try {
    launch.window = await programWindow();
  } catch (e) {
    await launch.end();
    throw new Error(`${e.message}; program output: ${output}`);
  }
  return launch;
}

/** A picture of a native window (a GTK dialog) as an artifact. */
export async function shotOfWindow(world, id, name) {
  const file = world.artifact(name);
  await grabWindow(id, file);
  return file;
}
