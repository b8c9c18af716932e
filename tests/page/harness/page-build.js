// Builds the page with the page tool into a temporary folder, with the wallet server of the test as apiBase.
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const root = new URL('../../../', import.meta.url).pathname;
const tool = join(root, 'tools/page_build/build-page.mjs');

// The build's own page settings, which CMake writes from its settings (src/main/shell_settings.cmake).
const SETTINGS_FILE = join(root, 'build/native/page-settings.json');

export function pageSettings() {
  if (!existsSync(SETTINGS_FILE)) throw new Error(`${SETTINGS_FILE} is missing: run scripts/build first`);
  return JSON.parse(readFileSync(SETTINGS_FILE, 'utf8'));
}

const { APP_SOURCES, buildPage: writePage } = await import(tool);
const missing = APP_SOURCES.filter((name) => !existsSync(join(root, 'page/app', name)));
export const pageSourcesMissing = missing.length ? `page/app/ lacks ${missing.join(', ')}` : false;

/**
 * Runs the page tool; returns the folder with index.html, app.js and the rest (`dir`), the settings used, and
 * `remove`, which deletes what the build wrote.
 */
export function buildPage(overrides = {}) {
  const settings = { ...pageSettings(), ...overrides };
  const dir = mkdtempSync(join(tmpdir(), 'vltr-page-'));
  const out = join(dir, 'page');
  writePage(settings, out);
  return { dir: out, settings, remove: () => rmSync(dir, { recursive: true, force: true }) };
}
