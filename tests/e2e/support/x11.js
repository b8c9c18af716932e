// The X display as a person meets it, for what WebDriver cannot see: the program's native GTK dialogs
// (confirmations, the save dialog, the file chooser) found and answered with xdotool, the clipboard read
// with xclip, and pictures of windows taken with ImageMagick. Every command has a deadline.
import { execFile } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';

/** Runs a tool; its standard output. Rejects on a failure or after timeoutMs. */
export function run(tool, args, { timeoutMs = 10_000, encoding = 'utf8' } = {}) {
  return new Promise((resolve, reject) => {
    execFile(tool, args, { timeout: timeoutMs, encoding, maxBuffer: 64 << 20 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${tool} ${args.join(' ')}: ${error.message} ${stderr}`.trim()));
      else resolve(stdout);
    });
  });
}

/** Polls check() until it gives something other than undefined/false/null; that value. */
export async function waitFor(what, check, { timeoutMs = 30_000, everyMs = 100 } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      const value = await check();
      if (value !== undefined && value !== false && value !== null) return value;
    } catch (e) {
      last = e;
    }
    if (Date.now() > deadline) throw new Error(`waited ${timeoutMs} ms for ${what}${last ? `: ${last.message}` : ''}`);
    await sleep(everyMs);
  }
}

/** Ids of the visible windows whose title is exactly `title`. */
export async function windowsTitled(title) {
  const pattern = '^' + title.replace(/[\][\\.*^$?+(){}|]/g, '\\$&') + '$';
  try {
    const ids = (await run('xdotool', ['search', '--onlyvisible', '--name', pattern])).split('\n').filter(Boolean);
    const exact = [];
    for (const id of ids) if ((await windowName(id)) === title) exact.push(id);
    return exact;
  } catch {
    return [];  // xdotool search fails when nothing matches
  }
}

/** The title of the window, or null when it is gone. */
export async function windowName(id) {
  try {
    return (await run('xdotool', ['getwindowname', id])).replace(/\n$/, '');
  } catch {
    return null;
  }
}

/** Waits until exactly one visible window has the title; its id. */
export function findWindow(title, options) {
  return waitFor(`a window titled "${title}"`, async () => {
    const ids = await windowsTitled(title);
    return ids.length === 1 ? ids[0] : undefined;
  }, options);
}

/** Waits until the window is gone (answered dialogs are destroyed). */
export function windowGone(id, what, options) {
  return waitFor(`${what} to close`, async () => (await windowName(id)) === null, options);
}

/** The titles of all visible windows, for failure messages. */
export async function visibleWindows() {
  try {
    return (await run('xdotool', ['search', '--onlyvisible', '--name', '.', 'getwindowname', '%@'])).trim().split('\n');
  } catch {
    return [];
  }
}

/**
 * Gives the window the focus and presses the keys (xdotool key names) there, one after another, each
 * held for a moment as a person's finger holds it. A press and release sent together both reach a dialog
 * that the press closes, and GTK then warns about the release arriving at a widget already gone.
 */
export async function pressKeys(id, ...keys) {
  await run('xdotool', ['windowactivate', '--sync', id]);
  for (const key of keys) {
    await run('xdotool', ['keydown', key]);
    await sleep(80);
    await run('xdotool', ['keyup', key]);
  }
}

/** Gives the window the focus and types the text as key presses. */
export async function typeText(id, text) {
  await run('xdotool', ['windowactivate', '--sync', id]);
  await run('xdotool', ['type', '--delay', '20', text], { timeoutMs: 30_000 });
}

/** A click of the first mouse button at x, y of the window (pixels from its top left corner). */
export async function clickAt(id, x, y) {
  await run('xdotool', ['windowactivate', '--sync', id]);
  await run('xdotool', ['mousemove', '--window', id, String(Math.round(x)), String(Math.round(y)), 'click', '1']);
}

/** Writes a picture of the window (as it shows on the screen) to file. */
export async function grabWindow(id, file) {
  await run('import', ['-window', id, file], { timeoutMs: 20_000 });
}

/** The colour at x, y of the window as [r, g, b] (0 to 255). */
export async function colourAt(id, x, y) {
  const point = `1x1+${Math.round(x)}+${Math.round(y)}`;
  const text = await run('import', ['-window', id, '-crop', point, '-depth', '8', 'txt:-'], { timeoutMs: 20_000 });
  const match = /\((\d+),(\d+),(\d+)/.exec(text.split('\n')[1] ?? '');
  if (!match) throw new Error(`no colour in ${text}`);
  return match.slice(1, 4).map(Number);
}

/** The clipboard's content as target (UTF8_STRING, TARGETS, ...), or null when it offers nothing. */
export async function clipboard(target = 'UTF8_STRING') {
  try {
    return await run('xclip', ['-selection', 'clipboard', '-o', '-t', target], { timeoutMs: 5000 });
  } catch {
    return null;
  }
}
