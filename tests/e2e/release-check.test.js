// Automation stays out of the way of a person's launch. The check that keeps it out of the release binary
// (release_without_automation.sh, a CTest case of the native tree) notices it where there is some: the
// automation build's program fails it. And the automation build itself, started without --automation,
// cannot be driven: WebDriver's request for a session is never answered.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { PROGRAM, TITLE, unexpectedOutput, walletTest } from './support/harness.js';
import { startDriver } from './support/webdriver.js';
import { findWindow } from './support/x11.js';

const check = new URL('release_without_automation.sh', import.meta.url).pathname;
const skip = !existsSync(PROGRAM) && `${PROGRAM} is not built`;

test('the release check refuses a program built with automation', { skip }, () => {
  const run = spawnSync(check, [PROGRAM], { encoding: 'utf8' });
  assert.equal(run.status, 1, run.stdout + run.stderr);
  assert.match(run.stderr, /imports webkit_web_context_set_automation_allowed/);
});

walletTest('a launch without --automation cannot be driven', async (w) => {
  const driver = await startDriver(w.env, w.dirs.home);
  try {
    const request = driver.newSession(PROGRAM, [], 8000);
    await findWindow(TITLE);  // the program runs, as a person's launch
    await assert.rejects(request, /no answer within 8000 ms/);
    assert.equal(unexpectedOutput(driver.output), '', 'the program (or the driver) wrote to its error stream');
  } finally {
    await driver.stop();
  }
});
