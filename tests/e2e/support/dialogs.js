// The program's native dialogs as the X display shows them: windows that GTK keeps above the main window
// (transient for it). Some have no title (the save dialog), so they are found by that link instead.
import { run, waitFor } from './x11.js';

/** The visible windows that are transient for the window `main` (decimal ids). */
export async function dialogsOf(main) {
  let ids;
  try {
    ids = (await run('xdotool', ['search', '--onlyvisible', '--name', ''])).split('\n').filter(Boolean);
  } catch {
    return [];
  }
  const dialogs = [];
  for (const id of ids) {
    let text;
    try {
      text = await run('xprop', ['-id', id, 'WM_TRANSIENT_FOR']);
    } catch {
      continue;  // gone meanwhile
    }
    const owner = /window id # (0x[0-9a-f]+)/.exec(text);
    if (owner && Number(owner[1]) === Number(main)) dialogs.push(id);
  }
  return dialogs;
}

/** Waits until exactly one dialog of the window `main` is shown; its id. */
export function dialogOf(main, options) {
  return waitFor('a native dialog of the main window', async () => {
    const dialogs = await dialogsOf(main);
    return dialogs.length === 1 ? dialogs[0] : undefined;
  }, options);
}
