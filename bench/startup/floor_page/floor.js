// Shows the page's one view once its scripts have run, as the wallet's page shows its first view.
document.getElementById('vWelcome').classList.remove('hidden');
