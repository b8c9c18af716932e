#!/usr/bin/env bash
# Runs the end-to-end suite (tests/e2e/*.test.js) on a virtual X server of its own with a window manager,
# the display session the display tests use. The wallet is the automation build's program.
#   tests/e2e/run.sh [PROGRAM]     (default build/automation/veltranoma-wallet)
# Pictures of every view and dialog are kept in build/automation/tests/e2e/artifacts/.
# The suite's devnet listens on 127.0.0.1:7990, the wallet server built into the automation build's page:
# where the machine allows it, the whole suite runs in a network of its own, where that port is free
# whatever else runs on the machine (another run of the suite included).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/private_network.sh"
enter_private_network "$@"
VLTR_E2E_PROGRAM=$(realpath "${1:-$here/../../build/automation/veltranoma-wallet}")
export VLTR_E2E_PROGRAM

source "$here/../app/display_session.sh"
require_tools Xvfb openbox xdotool xprop xclip import convert WebKitWebDriver node
start_display_session
start_window_manager
# Without a session bus the file chooser keeps its settings in memory instead of warning on each write.
export GSETTINGS_BACKEND=memory

cd "$here/../.."
node --test --test-concurrency=1 tests/e2e/
