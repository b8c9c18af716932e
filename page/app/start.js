// Start-up: the steps that run when the page's scripts are in, and the wiring of every control once the
// signing module is ready. Runs last, after every other part of app.js has been declared.

function wire() {
  // "Create new wallet" makes the wallet before its view is shown.
  const createButton = document.querySelector('#vWelcome [data-go="vCreate"]');
  for (const b of document.querySelectorAll('[data-go]')) {
    b.addEventListener('click', b === createButton ? startCreate : () => show(b.dataset.go));
  }
  document.querySelector('#vCreate [data-go="vWelcome"]').addEventListener('click', () => leaveCreate(true));

  const tabs = document.querySelectorAll('#vImport .tab');
  for (const tab of tabs) {
    tab.addEventListener('click', () => {
      for (const other of tabs) other.classList.toggle('active', other === tab);
      for (const pane of document.querySelectorAll('#vImport .tabpane')) {
        pane.classList.toggle('hidden', pane.id !== tab.dataset.tab);
      }
    });
  }
  $('savedWords').addEventListener('change', () => {
    $('btnWordsNext').disabled = !$('savedWords').checked;
  });
  $('btnWordsNext').addEventListener('click', () => {
    leaveCreate(false);
    askPassword(state.pendingAddr);
  });
  $('btnCopyWords').addEventListener('click', () => copyPhrase($('words'), $('copyWordsNote')));
  $('btnImport').addEventListener('click', doImport);
  versionLabel();
  $('btnSavePw').addEventListener('click', savePassword);
  onEnter($('pw2'), $('btnSavePw'), savePassword);
  $('btnUnlock').addEventListener('click', unlock);
  onEnter($('unlockPw'), $('btnUnlock'), unlock);
  $('lnkForget').addEventListener('click', (e) => {
    e.preventDefault();
    forget();
  });
  $('btnLock').addEventListener('click', lockAll);
  $('btnCopy').addEventListener('click', copyAddress);
  $('btnMax').addEventListener('click', setMax);
  $('btnAddToken').addEventListener('click', addToken);
  $('sendAsset').addEventListener('change', () => {
    $('sendAmt').value = '';
    $('sendErr').textContent = '';
  });
  $('btnReview').addEventListener('click', review);
  $('btnBackup').addEventListener('click', backup);
  $('btnShowWords').addEventListener('click', showWords);
  for (const type of ['click', 'keydown', 'mousemove', 'touchstart']) {
    document.addEventListener(type, resetIdle, { passive: true });
  }
  setInterval(() => {
    if (state.address && document.visibilityState !== 'hidden') refresh();
  }, 6000);
}

// Enter in the field does what its button does, and like the disabled button nothing while the operation
// it started still runs: a second save would ask the user to replace the wallet just stored with itself.
function onEnter(input, button, action) {
  input.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !button.disabled) action();
  });
}

async function copyAddress() {
  try {
    await navigator.clipboard.writeText(state.address);
  } catch (e) {
    return; // nothing on the screen changes when the clipboard refuses
  }
  const btn = $('btnCopy');
  btn.textContent = t('copied');
  setTimeout(() => {
    btn.textContent = t('copy');
  }, 1500);
}

async function startModule() {
  loadNetwork();
  if (typeof WebAssembly !== 'object') {
    $('loading').textContent = t('no_wasm');
    return;
  }
  let loader;
  let instance;
  try {
    // Inside the guard: a loader script that never arrived fails the start like a module that never did.
    loader = new VltrLoader();
    const response = await fetch('vltr.wasm');
    if (!response.ok) throw new Error('HTTP ' + response.status);
    try {
      ({ instance } = await WebAssembly.instantiateStreaming(response.clone(), loader.importObject));
    } catch (e) {
      // The web view may serve the module with a media type other than application/wasm.
      if (!(e instanceof TypeError)) throw e;
      ({ instance } = await WebAssembly.instantiate(await response.arrayBuffer(), loader.importObject));
    }
  } catch (e) {
    $('loading').textContent = t('wasm_fail', message(e));
    return;
  }
  // Sets vltrWallet and fires "vltr-wallet-ready", whose listener starts the views.
  loader.run(instance);
}

walletAtStart = takeWalletSnapshot();
window.addEventListener('vltr-wallet-ready', () => {
  wire();
  startScreen();
});
$('btnNetAck').addEventListener('click', ackNetChange);
$('btnUpdate').addEventListener('click', startUpdate);
scheduleUpdatePolls();
window.addEventListener('online', () => {
  setOffline(false);
  reloadNetwork();
});
window.addEventListener('offline', () => setOffline(true));
setOffline(false);
applyI18n();
startModule();
