// The page's scripts without a browser: i18n.js, desktop-config.js (or a given VLTR_DESKTOP), platform.js and
// core.js run as classic scripts in one vm context, which gets the few web APIs they use from Node. core.js
// touches the document only inside its functions, so its helpers work here.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import vm from 'node:vm';
import { root } from './page-build.js';

/**
 * A context holding the page's globals. Options:
 *   pageDir:   the built page (for i18n.js and desktop-config.js)
 *   desktop:   a VLTR_DESKTOP object to use instead of the built desktop-config.js
 *   shell:     the __SHELL__ global (omit for none)
 *   wallet:    the vltrWallet global
 *   setTimeout: the timer function the scripts see (default Node's)
 */
export function pageContext({ pageDir, desktop, shell, wallet, setTimeout: timer = setTimeout }) {
  const sandbox = {
    console, fetch, AbortController, TextDecoder, TextEncoder, URL, URLSearchParams, performance,
    setTimeout: timer, clearTimeout, vltrWallet: wallet,
  };
  if (shell) sandbox.__SHELL__ = shell;
  if (desktop) sandbox.VLTR_DESKTOP = desktop;
  const context = vm.createContext(sandbox);
  const run = (file, text = readFileSync(file, 'utf8')) => vm.runInContext(text, context, { filename: file });
  run(join(pageDir, 'i18n.js'));
  if (!desktop) run(join(pageDir, 'desktop-config.js'));
  run(join(pageDir, 'platform.js'));
  // app.js is these sources joined under one 'use strict'; core.js comes first.
  const core = join(root, 'page/app/core.js');
  run(core, `'use strict';\n${readFileSync(core, 'utf8')}`);
  /** Evaluates an expression among the page's globals (top-level const and let included). */
  return (expression) => vm.runInContext(expression, context);
}
