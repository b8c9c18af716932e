// Collects the page's uncaught errors and console errors, so that every test can assert there were none.
export function collectErrors(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console: ${m.text()}`);
  });
  return {
    list: errors,
    /** The errors not matched by any of `allowed` (regular expressions). */
    unexpected(allowed = []) {
      return errors.filter((e) => !allowed.some((re) => re.test(e)));
    },
  };
}
