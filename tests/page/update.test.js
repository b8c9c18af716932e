// The update banner in Chromium on a controlled clock: the polls at 3, 8, 20 and 45 s and then every
// 10 minutes, which answers show a banner, a failed install and one that starts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageHarness, skip } from './harness/index.js';

const h = pageHarness();

test('update banner: polls, accepted versions, a failed install reported once, an install under way', { skip }, async (t) => {
  // One answer per poll; the last one stays.
  const answers = ['1.2', '0.2.0-beta', '10.20.30', '100000.0.0', '10.20.30'];
  const w = await h.open(t, { clock: 'paused', shell: (s) => { s.update.available = () => (answers.length > 1 ? answers.shift() : answers[0]); } });
  const { page, shell } = w;
  // The keystore snapshot is read as the application script starts.
  const start = shell.commands('ks_load')[0].at;
  // Each poll the timers started has reached the shell, and its answer is shown, once the page has settled.
  const run = async (ms) => {
    await page.clock.runFor(ms);
    await w.settled();
  };
  const runTo = async (ms) => run(start + ms - (await page.evaluate(() => Date.now())));
  const polls = () => shell.commands('update_available');
  const banner = async () => (await w.isVisible('updBanner')) ? await w.text('updText') : null;

  await runTo(2800);
  assert.equal(polls().length, 0);
  for (const [at, count, shown] of [[3200, 1, null], [8200, 2, null], [20200, 3, 'Update 10.20.30 available'], [45200, 4, null]]) {
    await runTo(at);
    assert.equal(polls().length, count, `polls by ${at} ms`);
    assert.equal(await banner(), shown, `banner after poll ${count}`);
  }
  const at = polls().map((c) => c.at);
  assert.deepEqual(at.slice(1).map((x, i) => x - at[i]), [5000, 12000, 25000]);
  await run(600000);
  assert.equal(polls().length, 5);
  assert.equal(await banner(), 'Update 10.20.30 available');
  assert.equal(await w.isVisible('btnUpdate'), true);
  assert.equal(await w.text('btnUpdate'), 'Update');

  shell.update.install = { error: 'E_UPDATE_FAILED: bad signature' };
  await page.click('#btnUpdate');
  await w.waitText('updText', 'Update failed. Try again later.');
  assert.equal(await w.isVisible('btnUpdate'), true);
  assert.equal(shell.commands('update_install').length, 1);
  await run(600000);
  assert.equal(polls().length, 6);
  assert.equal(polls()[5].at - polls()[4].at, 600000);
  assert.equal(await banner(), 'Update 10.20.30 available');

  shell.update.install = 'hang';
  await page.click('#btnUpdate');
  await w.waitText('updText', 'Updating… the app will reopen');
  assert.equal(await w.isVisible('btnUpdate'), false);
  assert.equal(shell.commands('update_install').length, 2);
  await run(1200000);
  assert.equal(polls().length, 6, 'no polls while the install is under way');
  assert.equal(await banner(), 'Updating… the app will reopen');
});
