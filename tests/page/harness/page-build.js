// Builds the page with the page tool into a temporary folder, with the wallet server of the test as apiBase.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const root = new URL('../../../', import.meta.url).pathname;
const tool = join(root, 'tools/page_build/build-page.mjs');

// The build's own settings when the native build has written them; else the page tool's test settings.
const SETTINGS_FILES = [join(root, 'build/native/page-settings.json'), join(root, 'tools/page_build/test-settings.json')];

// Used only while neither file exists: the values of the build's defaults (src/main/shell_settings.cmake).
const DEFAULT_SETTINGS = {
  apiBase: 'https://wallet.veltranoma.com/',
  version: '0.1.11',
  downloadUrl: 'https://veltranoma.com/download/',
  downloadHost: 'veltranoma.com',
  communityLinks: ['https://x.com/veltranoma', 'https://www.facebook.com/veltranoma',
    'https://www.facebook.com/groups/veltranoma', 'https://www.instagram.com/veltranoma', 'https://discord.gg/veltranoma'],
  sampleToken79791: 'Q9562dbedc85779fd8a3d8bf6c16c6c631d759067da17c944916e7bac3e8edbe9f8bcecf8aaf97c1a2ea3da2d5a13c5ff7cb4e4eb5993ca6b2965cc85cd520916',
};

export function pageSettings() {
  const file = SETTINGS_FILES.find((f) => existsSync(f));
  return file ? JSON.parse(readFileSync(file, 'utf8')) : { ...DEFAULT_SETTINGS };
}

const { APP_SOURCES } = await import(tool);
const missing = APP_SOURCES.filter((name) => !existsSync(join(root, 'page/app', name)));
export const pageSourcesMissing = missing.length ? `page/app/ lacks ${missing.join(', ')}` : false;

/**
 * Runs the page tool; returns the folder with index.html, app.js and the rest (`dir`), the settings used, and
 * `remove`, which deletes what the build wrote.
 */
export function buildPage(overrides = {}) {
  const settings = { ...pageSettings(), ...overrides };
  const dir = mkdtempSync(join(tmpdir(), 'vltr-page-'));
  const settingsFile = join(dir, 'settings.json');
  writeFileSync(settingsFile, JSON.stringify(settings));
  const out = join(dir, 'page');
  execFileSync(process.execPath, [tool, '--settings', settingsFile, '--out', out], { stdio: ['ignore', 'ignore', 'pipe'] });
  return { dir: out, settings, remove: () => rmSync(dir, { recursive: true, force: true }) };
}
