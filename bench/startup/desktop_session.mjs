// A desktop session of its own for the program under test: a home and XDG folders in a temporary folder,
// no accessibility bridge, a session bus of its own as a desktop has one (WebKit's sandbox reaches it
// through its proxy; what the bus starts stays running from one start to the next, as on a desktop), and
// a stand-in system browser (the handler of https addresses) that records each address it is given,
// which is how the bench page reports.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { processTree } from './process_memory.mjs';

export async function createDesktopSession() {
  const folder = mkdtempSync(join(tmpdir(), 'vltr-startup-'));
  const env = {
    ...process.env,
    NO_AT_BRIDGE: '1',
    HOME: join(folder, 'home'),
    XDG_RUNTIME_DIR: join(folder, 'run'),
    XDG_DATA_HOME: join(folder, 'data'),
    XDG_CONFIG_HOME: join(folder, 'config'),
    XDG_CACHE_HOME: join(folder, 'cache'),
  };
  for (const name of ['HOME', 'XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME']) {
    mkdirSync(env[name], { recursive: true });
  }
  mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
  const bus = await startSessionBus(env, join(folder, 'bus.log'));
  env.DBUS_SESSION_BUS_ADDRESS = bus.address;

  const opened = join(folder, 'opened.txt');
  const browser = join(folder, 'browser');
  writeFileSync(browser, `#!/bin/sh\nprintf '%s\\n' "$1" >>'${opened}'\n`);
  chmodSync(browser, 0o755);
  mkdirSync(join(env.XDG_DATA_HOME, 'applications'));
  writeFileSync(join(env.XDG_DATA_HOME, 'applications', 'bench-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Bench browser\nExec=${browser} %u\nMimeType=x-scheme-handler/https;\n`);
  writeFileSync(join(env.XDG_CONFIG_HOME, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/https=bench-browser.desktop\n');

  return {
    env,
    // The next address the browser is given, or an error once the program has ended or the time is up.
    async nextOpenedAddress(program, timeoutMs) {
      const deadline = Date.now() + timeoutMs;
      while (Date.now() < deadline && program.exitCode === null && program.signalCode === null) {
        const text = readIfPresent(opened);
        if (text.endsWith('\n')) {
          rmSync(opened);
          return text.split('\n')[0];
        }
        await sleep(5);
      }
      throw new Error(program.exitCode === null ? 'nothing was opened in time' : 'the program ended first');
    },
    // A program that was ended by a signal leaves its single-instance socket behind.
    forgetInstance() {
      rmSync(join(env.XDG_RUNTIME_DIR, 'com.veltranoma.wallet.sock'), { force: true });
    },
    async remove() {
      bus.process.kill();
      await once(bus.process, 'exit');
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// Ends a program and waits until the processes it started have gone too, so that the next start begins
// on a machine as quiet as this one did.
export async function endProgram(child) {
  const tree = processTree(child.pid);
  if (child.exitCode === null && child.signalCode === null) {
    child.kill('SIGTERM');
    await once(child, 'exit');
  }
  const deadline = Date.now() + 5000;
  while (tree.some((pid) => existsSync(`/proc/${pid}`)) && Date.now() < deadline) await sleep(20);
  for (const pid of tree.filter((pid) => existsSync(`/proc/${pid}`))) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch (error) {
      if (error.code !== 'ESRCH') throw error; // it ended meanwhile
    }
  }
}

// What dbus-run-session starts, with its output (and that of the services it starts) kept in a log.
async function startSessionBus(env, logPath) {
  const log = openSync(logPath, 'w');
  const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=3'],
    { env, stdio: ['ignore', log, log, 'pipe'] });
  let printed = '';
  for await (const chunk of daemon.stdio[3]) {
    printed += chunk;
    if (printed.includes('\n')) return { process: daemon, address: printed.split('\n')[0] };
  }
  throw new Error(`dbus-daemon did not start: ${readIfPresent(logPath)}`);
}

function readIfPresent(path) {
  try {
    return readFileSync(path, 'utf8');
  } catch (error) {
    if (error.code === 'ENOENT') return '';
    throw error;
  }
}
