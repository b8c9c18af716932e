// The check that keeps automation out of the release binary (release_without_automation.sh, a CTest case
// of the native tree) must notice automation where there is some: the automation build's program fails it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { PROGRAM } from './support/harness.js';

const check = new URL('release_without_automation.sh', import.meta.url).pathname;
const skip = !existsSync(PROGRAM) && `${PROGRAM} is not built`;

test('the release check refuses a program built with automation', { skip }, () => {
  const run = spawnSync(check, [PROGRAM], { encoding: 'utf8' });
  assert.equal(run.status, 1, run.stdout + run.stderr);
  assert.match(run.stderr, /imports webkit_web_context_set_automation_allowed/);
});
