#!/usr/bin/env bash
# The whole program under a virtual X server, built against a local HTTPS update server that offers
# release 0.1.12 (the stand-in installer, signed with the test key):
#   - about 2 s after start, update_available answers "0.1.12" (null before);
#   - of two update_install calls at once, one is refused with "E_UPDATE_BUSY";
#   - the install downloads and verifies the package, then waits for a keystore save whose confirmation
#     is open: the copied secret stays on the clipboard and no installer starts until the save has been
#     answered and has written the keystore;
#   - then the copied secret is cleared (the clipboard's owner gives it up before the program ends), the
#     stand-in installer starts with the one argument --passive in a session of its own, with standard
#     input, output and error as its only descriptors, and the program
#     ends with exit code 0, having written nothing to its error stream.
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
selection_watch=$6

here=$(dirname "$0")
source "$here/../../app/display_session.sh"
source "$here/release_server.sh"
require_tools Xvfb openbox xdotool xprop xclip node openssl minisign
start_display_session
start_window_manager

trap 'stop_release_server; end_display_session' EXIT
start_release_server "$port" "$tls_folder" "$key_folder" "$installer"

# Every change of the clipboard's owner, as the X server reports it.
"$selection_watch" >"$work/selection.log" 2>&1 &
watch_pid=$!
wait_for grep -q watching "$work/selection.log" || fail "the selection watch did not start"

# The system browser is a stand-in that records the page's report, whole or not at all.
opened=$work/opened.txt
install_stand_in_browser "$opened"

# The stored wallet "Q000…", which the page's save asks to replace with "Q111…".
folder=$XDG_DATA_HOME/com.veltranoma.wallet
keystore_text() { printf '{"address":"Q%s","crypto":{"cipher":"aes-256-gcm"}}' "$(printf '%0128d' 0 | tr 0 "$1")"; }
mkdir -m 700 "$folder"
keystore_text 0 >"$folder/keystore.json"
chmod 600 "$folder/keystore.json"

record=$work/installer-record
launched_ms=$(date +%s%3N)
VLTR_TEST_INSTALLER_RECORD=$record TMPDIR=$work "$program" >"$work/program.out" 2>"$work/program.err" &
program_pid=$!

show_state() {
  echo "program's error stream:"; cat "$work/program.err"
  echo "update server:"; cat "$work/server.log"
  echo "clipboard owners:"; cat "$work/selection.log"
  echo "windows shown:"; xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null || true
} >&2

wait_for test -s "$opened" || { show_state; fail "the probe page reported nothing"; }
# shellcheck disable=SC2016  # the program is JavaScript
LAUNCHED=$launched_ms node -e '
  const url = new URL(require("fs").readFileSync(process.argv[1], "utf8").trim());
  const r = JSON.parse(url.searchParams.get("report"));
  const expect = (what, ok) => { if (!ok) { console.error("FAIL:", what, JSON.stringify(r)); process.exit(1); } };
  expect("the secret was copied", r.copied.ok && r.copied.value === null);
  expect("update_available answers null before the first check", r.firstPoll.ok && r.firstPoll.value === null);
  expect("update_available answers the new version", r.available.ok && r.available.value === "0.1.12");
  const after = r.availableAt - Number(process.env.LAUNCHED);
  expect(`the version is offered about 2 s after start (${after} ms)`, after >= 2000 && after < 10000);
  expect("the second update_install is refused as busy", !r.refused.ok && r.refused.error === "E_UPDATE_BUSY");
  console.log(`update probe: offered ${after} ms after start`);
' "$opened" || { show_state; exit 1; }

# The install now waits for the save's confirmation: the secret is still on the clipboard, no installer
# has started, the program runs.
title_pattern='^Replace the wallet on this computer\?$'
find_dialog() {
  dialog=$(xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -1) && [ -n "$dialog" ]
}
wait_for find_dialog || { show_state; fail "the save's confirmation did not appear"; }
sleep 2
[ "$(xclip -selection clipboard -o 2>/dev/null)" = "abandon ability able about above absent absorb abstract" ] ||
  { show_state; fail "the secret left the clipboard before the save was answered"; }
[ ! -e "$record" ] || { show_state; fail "the installer started while the save's confirmation was open"; }
kill -0 "$program_pid" 2>/dev/null || { show_state; fail "the program ended while the save's confirmation was open"; }

# Replace: Tab moves the focus from Cancel to the OK button, space presses it.
xdotool windowactivate --sync "$dialog"
xdotool key Tab space

code=0
wait "$program_pid" || code=$?
[ "$code" -eq 0 ] || { show_state; fail "the program ended with exit code $code, not 0"; }
wait_for test -s "$record" || { show_state; fail "the stand-in installer did not run"; }
[ "$(cat "$record")" = $'ran\nsession leader: yes\ndescriptors: 0 1 2\nargument: --passive' ] ||
  { show_state; fail "the installer ran as: $(cat "$record")"; }
[ "$(cat "$folder/keystore.json")" = "$(keystore_text 1)" ] || { show_state; fail "the save did not end first"; }
[ "$(find "$folder" -name 'keystore.json.old-*' | wc -l)" -eq 1 ] || { show_state; fail "no backup of the old wallet"; }
# The clipboard's owner gave it up before the program ended (a program that ends holding it leaves
# "owner gone"), and nothing is left for xclip to read.
sleep 0.5
kill "$watch_pid"
[ "$(tail -1 "$work/selection.log")" = "cleared" ] || { show_state; fail "the copied secret was not cleared"; }
! xclip -selection clipboard -o >/dev/null 2>&1 || { show_state; fail "the clipboard still has text"; }
[ ! -s "$work/program.err" ] || { show_state; fail "the program wrote to its error stream"; }
echo "PASS: update install under a virtual X server"
