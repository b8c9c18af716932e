#!/usr/bin/env bash
# The whole program under a virtual X server, closed while it installs release 0.1.12 from a local HTTPS
# server that trickles the package (14 s for the whole). The probe page copies a secret, saves a wallet
# (none is stored: no confirmation) and asks for the install; one second later window "main" is closed:
#   - the program has ended within 3 s of the close, with exit code 0, its download cut off;
#   - no installer ran, then or later;
#   - a launch right after the close shows a window of its own.
# Exit code 77 (skipped) when the X tools are missing. The update server listens on the port built into the
# program; where the machine allows it, the test runs in a network of its own, where that port is free.
set -euo pipefail
source "$(dirname "$0")/../../support/private_network.sh"
enter_private_network "$@"
program=$1
installer=$2
port=$3
tls_folder=$4
key_folder=$5

here=$(dirname "$0")
source "$here/../../app/display_session.sh"
source "$here/release_server.sh"
require_tools Xvfb openbox xdotool node openssl minisign
start_display_session
start_window_manager

launches=()
stop_all() {
  local pid
  for pid in "${launches[@]}"; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  stop_release_server
}
trap 'stop_all; end_display_session' EXIT
start_release_server "$port" "$tls_folder" "$key_folder" "$installer" trickle

opened=$work/opened.txt
install_stand_in_browser "$opened"
record=$work/installer-record
launch() { VLTR_TEST_INSTALLER_RECORD=$record TMPDIR=$work "$program" >>"$work/program.out" 2>>"$work/program.err" & }

show_state() {
  echo "program's error stream:"; cat "$work/program.err"
  echo "update server:"; cat "$work/server.log"
  echo "windows shown:"; xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null || true
} >&2

launch
first=$!
launches+=("$first")
wait_for test -s "$opened" || { show_state; fail "the probe page reported nothing"; }
# shellcheck disable=SC2016  # the program is JavaScript
node -e '
  const url = new URL(require("fs").readFileSync(process.argv[1], "utf8").trim());
  const r = JSON.parse(url.searchParams.get("report"));
  if (!(r.available.ok && r.available.value === "0.1.12" && r.refused.error === "E_UPDATE_BUSY")) {
    console.error("FAIL: the install did not begin", JSON.stringify(r));
    process.exit(1);
  }
' "$opened" || { show_state; exit 1; }

sleep 1
window=$(xdotool search --onlyvisible --pid "$first" --name '^Veltranoma Wallet$' | head -1)
[ -n "$window" ] || { show_state; fail "window main is not shown"; }
xdotool windowactivate --sync "$window"
xdotool key alt+F4
closed_ms=$(date +%s%3N)
launch
second=$!
launches+=("$second")

ended() { ! kill -0 "$first" 2>/dev/null; }
for _ in $(seq 60); do ended && break; sleep 0.05; done
ended || { show_state; fail "the program still runs 3 s after its window was closed"; }
code=0
wait "$first" || code=$?
echo "the program ended $(($(date +%s%3N) - closed_ms)) ms after the close"
[ "$code" -eq 0 ] || { show_state; fail "the program ended with exit code $code, not 0"; }
grep -q '^download cut off after ' "$work/server.log" || { show_state; fail "the download was not cut off"; }

second_window() { xdotool search --onlyvisible --pid "$second" --name '^Veltranoma Wallet$' >/dev/null 2>&1; }
wait_for second_window || { show_state; fail "a launch right after the close showed no window"; }
[ ! -e "$record" ] || { show_state; fail "an installer ran: $(cat "$record")"; }
echo "PASS: an install abandoned when the window closes"
