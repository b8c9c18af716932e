// The page's one meeting point with its host: the native commands behind the shell's page global, the
// wallet server's address, the pinned networks, the program's version and the minimum-version test.
// The rest of the page uses `Platform` only and never calls the shell itself.

// Compares two version texts by their first three dot-separated numbers; negative when a is the lower.
function cmpVersion(a, b) {
  const pieces = (v) => String(v).split('.');
  const num = (piece) => {
    const n = parseInt(piece, 10);
    return Number.isNaN(n) ? 0 : n;
  };
  const pa = pieces(a);
  const pb = pieces(b);
  for (let i = 0; i < 3; i++) {
    const d = num(pa[i]) - num(pb[i]);
    if (d !== 0) return d;
  }
  return 0;
}

const Platform = (() => {
  const cfg = typeof VLTR_DESKTOP !== 'undefined' ? VLTR_DESKTOP : null;
  const shell = typeof __SHELL__ !== 'undefined' ? __SHELL__ : null;
  const desktop = !!cfg && !!shell && !!shell.core && typeof shell.core.invoke === 'function';
  const lang = () => (typeof LANG !== 'undefined' && LANG ? LANG : 'en');
  const UPDATE_VERSION = /^\d{1,5}\.\d{1,5}\.\d{1,5}$/;

  const invoke = (cmd, args) => shell.core.invoke(cmd, args || {});
  // A rejection of the native side carries an error text; the page shows its translation.
  const translated = (e) => new Error(tErr(e instanceof Error ? e.message : e));
  const call = async (cmd, args) => {
    try {
      return await invoke(cmd, args);
    } catch (e) {
      throw translated(e);
    }
  };

  const version = cfg && cfg.version ? String(cfg.version) : '0.0.0';
  const apiBase = cfg && cfg.apiBase != null ? String(cfg.apiBase) : '';

  return Object.freeze({
    desktop,
    version,
    chains: cfg && cfg.chains && typeof cfg.chains === 'object' ? cfg.chains : null,
    strongStorage: true,
    downloadUrl: cfg && cfg.downloadUrl ? String(cfg.downloadUrl) : '',

    api(path) {
      return (apiBase.endsWith('/') ? apiBase : apiBase + '/') + path;
    },
    outdated(netCfg) {
      return !!netCfg && netCfg.minDesktopVersion != null && netCfg.minDesktopVersion !== '' &&
        cmpVersion(version, netCfg.minDesktopVersion) < 0;
    },

    async ksGet() {
      const text = await call('ks_load');
      return text ? text : null;
    },
    ksSet(json) {
      return call('ks_save', { json, lang: lang() });
    },
    ksDelete() {
      return call('ks_delete', { lang: lang() });
    },
    saveBackup(json, name) {
      return call('save_backup', { json, name });
    },
    async copySecret(text) {
      await call('copy_secret', { text });
      return 'native';
    },
    async clearSecret(mode) {
      if (mode !== 'native') return;
      try {
        await invoke('clear_secret');
      } catch (e) {
        // Clearing is best effort: the clipboard may be gone or hold another program's text by now.
      }
    },
    async updateAvailable() {
      try {
        const v = await invoke('update_available');
        return typeof v === 'string' && UPDATE_VERSION.test(v) ? v : null;
      } catch (e) {
        return null;
      }
    },
    installUpdate() {
      return call('update_install');
    },
  });
})();
