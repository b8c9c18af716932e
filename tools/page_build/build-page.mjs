// Builds the page's own files from page/ and the build's settings: the templates get the settings put in
// (the wallet server, the version, the download site, the community links, the sample token), the
// sources of app.js are joined in their fixed order, and the rest is copied unchanged.
//
//   node tools/page_build/build-page.mjs --settings SETTINGS.json --out DIR
//
// One tool for the program's build and for the page tests, so that both serve the same files.
import { mkdirSync, readFileSync, writeFileSync, copyFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const pageDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'page');

// The sources of app.js, in the order the page needs them: helpers first, the start-up steps last.
export const APP_SOURCES = ['core.js', 'network.js', 'lifecycle.js', 'balance.js', 'history-list.js',
  'send.js', 'tokens.js', 'secrets.js', 'start.js'];

const COMMUNITY_NAMES = ['COMMUNITY_X', 'COMMUNITY_FACEBOOK', 'COMMUNITY_FACEBOOK_GROUP', 'COMMUNITY_INSTAGRAM',
  'COMMUNITY_DISCORD'];

function fail(message) {
  throw new Error(`build-page: ${message}`);
}

// Each value lands inside HTML attributes and JavaScript string literals: only plain https addresses and
// simple texts are accepted, so that a setting can never change what the markup or the script does.
function checkedSettings(s) {
  const url = /^https?:\/\/[a-z0-9.-]+(:[0-9]+)?\/[A-Za-z0-9._~\/-]*$/;
  if (typeof s.apiBase !== 'string' || !url.test(s.apiBase)) fail(`bad apiBase ${s.apiBase}`);
  if (typeof s.version !== 'string' || !/^\d{1,5}\.\d{1,5}\.\d{1,5}$/.test(s.version)) fail(`bad version ${s.version}`);
  if (typeof s.downloadUrl !== 'string' || !/^https:\/\//.test(s.downloadUrl) || !url.test(s.downloadUrl)) {
    fail(`bad downloadUrl ${s.downloadUrl}`);
  }
  if (typeof s.downloadHost !== 'string' || !/^[a-z0-9.-]+$/.test(s.downloadHost)) fail(`bad downloadHost ${s.downloadHost}`);
  if (!Array.isArray(s.communityLinks) || s.communityLinks.length !== 5 ||
      !s.communityLinks.every((l) => typeof l === 'string' && /^https:\/\//.test(l) && url.test(l))) {
    fail('communityLinks must be five https addresses');
  }
  if (typeof s.sampleToken79791 !== 'string' || !/^Q[0-9a-fA-F]{128}$/.test(s.sampleToken79791)) {
    fail(`bad sampleToken79791 ${s.sampleToken79791}`);
  }
  return s;
}

function substitute(text, values, file) {
  const out = text.replace(/@([A-Z0-9_]+)@/g, (all, name) => {
    if (!(name in values)) fail(`${file}: unknown setting @${name}@`);
    return values[name];
  });
  return out;
}

export function buildPage(settings, outDir) {
  const s = checkedSettings(settings);
  const values = {
    API_BASE: s.apiBase,
    VERSION: s.version,
    DOWNLOAD_URL: s.downloadUrl,
    DOWNLOAD_HOST: s.downloadHost,
    SAMPLE_TOKEN_79791: s.sampleToken79791,
  };
  COMMUNITY_NAMES.forEach((name, i) => { values[name] = s.communityLinks[i]; });

  mkdirSync(outDir, { recursive: true });
  for (const [template, output] of [['index.html.in', 'index.html'], ['i18n.js.in', 'i18n.js'],
    ['desktop-config.js.in', 'desktop-config.js']]) {
    const text = readFileSync(join(pageDir, template), 'utf8');
    writeFileSync(join(outDir, output), substitute(text, values, template));
  }
  for (const file of ['platform.js', 'style.css', 'logo.svg']) copyFileSync(join(pageDir, file), join(outDir, file));

  // One deferred script: each source keeps its own line numbers readable behind a marker comment.
  const parts = APP_SOURCES.map((name) => `// ---- ${name}\n${readFileSync(join(pageDir, 'app', name), 'utf8')}`);
  writeFileSync(join(outDir, 'app.js'), `'use strict';\n${parts.join('\n')}`);
}

function argValue(args, flag) {
  const i = args.indexOf(flag);
  if (i < 0 || i + 1 >= args.length) fail(`missing ${flag}`);
  return args[i + 1];
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  try {
    const args = process.argv.slice(2);
    const settings = JSON.parse(readFileSync(argValue(args, '--settings'), 'utf8'));
    buildPage(settings, argValue(args, '--out'));
  } catch (e) {
    console.error(e.message);
    process.exit(1);
  }
}
