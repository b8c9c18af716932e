#!/usr/bin/env bash
# The probe build of the shell (the same shell around the probe page) under a virtual X server:
#   - the page is served from vltr://localhost and its bridge answers; a command outside the grant is
#     refused;
#   - the content security policy holds: an inline script and eval do not run, a fetch to another origin
#     is refused as a connect-src violation while one to the page's own files answers, and WebAssembly
#     compiles and runs;
#   - ks_load, ks_save and ks_delete through the bridge, their replace and remove confirmations answered
#     here with the keyboard, store, replace and remove the keystore file and keep the time-stamped
#     backups beside it;
#   - an outside address leaves through the link policy to the system browser, which is how the page
#     hands over its report; the browser gets the user's environment, without the variables that the
#     program set for its own web view (the user's own values of them stay).
# Exit code 77 (skipped) when the X tools are missing.
set -euo pipefail
probe=$1

source "$(dirname "$0")/display_session.sh"
require_tools Xvfb openbox xdotool xprop node
start_display_session
start_window_manager

folder=$XDG_DATA_HOME/com.veltranoma.wallet
# The keystore text of a wallet whose address is one digit 128 times; the page builds the same texts.
keystore_text() { printf '{"address":"Q%s","crypto":{"cipher":"aes-256-gcm"}}' "$(printf '%0128d' 0 | tr 0 "$1")"; }

# The system browser is a stand-in that records its environment and the address it is given, whole or not
# at all.
opened=$work/opened.txt
install_stand_in_browser "$opened"

mkdir -m 700 "$folder"
keystore_text 0 >"$folder/keystore.json"
chmod 600 "$folder/keystore.json"
# The user has set one of the variables the program would set (to the program's value), not the other.
unset GDK_GL
WEBKIT_DISABLE_DMABUF_RENDERER=1 "$probe" >"$work/probe.log" 2>&1 &
probe_pid=$!

# What the display and the folder hold, for a failure to show.
show_state() {
  echo "probe output:"; cat "$work/probe.log"
  echo "windows shown:"; xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null || true
  echo "keystore folder:"; ls -l "$folder"
} >&2

# The entries of the keystore folder other than keystore.json: the backups.
backups() { find "$folder" -mindepth 1 ! -name keystore.json -printf '%f\n'; }
expect_stored() {
  local stored
  stored=$(cat "$folder/keystore.json" 2>/dev/null) || stored="(no keystore.json)"
  [ "$stored" = "$(keystore_text "$1")" ] || { show_state; fail "$2: keystore.json holds $stored"; }
}
# A confirmation is shown once a visible window has exactly its title.
find_dialog() {
  local pattern
  pattern=$(printf '%s' "$1" | sed 's/[][\.*^$?+(){}|]/\\&/g')
  dialog=$(xdotool search --onlyvisible --name "^$pattern\$" 2>/dev/null | head -1) && [ -n "$dialog" ] &&
    [ "$(xdotool getwindowname "$dialog" 2>/dev/null)" = "$1" ]
}
# Answered, the confirmation is destroyed.
dialog_gone() { ! xdotool getwindowname "$1" >/dev/null 2>&1; }

# When a confirmation opens, its Cancel button has the focus and is the default: space or Return press
# it. Tab moves the focus to the OK button, the only other control, which space then presses.
# The confirmations in the order the page's steps show them:
# title | keys that answer it | the wallet stored while it asks | backups kept by then
while IFS='|' read -r title keys stored backup_count; do
  wait_for find_dialog "$title" || { show_state; fail "the confirmation '$title' (stored: $stored) did not appear"; }
  expect_stored "$stored" "while '$title' asks"
  [ "$(backups | wc -l)" -eq "$backup_count" ] || { show_state; fail "while '$title' asks: not $backup_count backups"; }
  xdotool windowactivate --sync "$dialog" || fail "'$title' could not be activated"
  # shellcheck disable=SC2086  # the keys are separate words
  xdotool key $keys
  wait_for dialog_gone "$dialog" || { show_state; fail "'$title' stayed open after $keys"; }
done <<'EOF_TABLE'
Xóa ví khỏi máy này?|space|0|0
Remove wallet from this computer?|Tab space|0|0
Replace the wallet on this computer?|Return|1|1
Replace the wallet on this computer?|Tab space|1|1
Remove wallet from this computer?|Tab space|2|2
EOF_TABLE

wait_for test -s "$opened" || { show_state; fail "the probe page reported nothing"; }
kill "$probe_pid"; wait "$probe_pid" || true
! grep '^GDK_GL=' "$opened.env" || fail "GDK_GL, which the program set for itself, reached the browser"
grep -qx 'WEBKIT_DISABLE_DMABUF_RENDERER=1' "$opened.env" ||
  fail "the user's own WEBKIT_DISABLE_DMABUF_RENDERER did not reach the browser"
grep -qx "DISPLAY=$DISPLAY" "$opened.env" || fail "the browser did not get the display"
# shellcheck disable=SC2016  # the program is JavaScript
KEYSTORE=$(keystore_text 0) node -e '
  const url = new URL(require("fs").readFileSync(process.argv[1], "utf8").trim());
  const r = JSON.parse(url.searchParams.get("report"));
  const expect = (what, ok) => { if (!ok) { console.error("FAIL:", what, JSON.stringify(r)); process.exit(1); } };
  expect("the page is served from vltr://localhost/index.html", r.origin === "vltr://localhost/index.html");
  expect("__SHELL__.core.invoke exists", r.shell === true);
  expect("ks_load answers the stored keystore", r.ksLoad.ok && r.ksLoad.value === process.env.KEYSTORE);
  expect("a command outside the grant is refused", !r.unknown.ok && r.unknown.error === "command open_url not allowed");
  expect("an inline script does not run", r.inlineRan === false);
  expect("eval does not run", r.evalRan === false);
  expect("a fetch of a file of the page answers", r.ownOrigin === "status 200");
  expect("a fetch to another origin fails", r.otherOrigin === "TypeError");
  const refused = (directive, blocked) =>
    r.violations.some((v) => v.directive === directive && v.violated === directive && v.blocked.startsWith(blocked));
  expect("the policy refuses the fetch to another origin", refused("connect-src", "https://example.invalid"));
  expect("the policy refuses the inline script", refused("script-src-elem", "inline"));
  expect("the policy refuses eval", refused("script-src", "eval"));
  expect("WebAssembly compiles and runs", r.wasm === 42);
  for (const [i, step] of r.keystore.entries()) {
    const same = JSON.stringify(step.got) === JSON.stringify(step.expected);
    expect(`keystore step ${i + 1}, ${step.command} (${step.args}), answers ${JSON.stringify(step.expected)}`, same);
  }
  console.log("probe page:", JSON.stringify(r));
' "$opened" || { show_state; exit 1; }

# The backups in the order their time stamps give: why each was kept and whose keystore it holds, or
# what is wrong with it.
backup_history() {
  local name path digit
  for name in $(backups | sort -t- -k2,2n -k3,3n); do
    path=$folder/$name
    [[ $name =~ ^keystore\.json\.(old|removed)-[0-9]+-[0-9]{9}$ ]] || { echo "unexpected $name"; continue; }
    [ "$(stat -c %a "$path")" = 600 ] || echo "$name has mode $(stat -c %a "$path")"
    for digit in 0 1 2; do
      if [ "$(cat "$path")" = "$(keystore_text "$digit")" ]; then echo "${BASH_REMATCH[1]} $digit"; fi
    done
  done
}
[ ! -e "$folder/keystore.json" ] || fail "keystore.json is still there after the last removal"
history=$(backup_history)
[ "$history" = $'removed 0\nold 1\nremoved 2' ] || { show_state; fail "the backups are not those of the steps: $history"; }
! unexpected_output "$work/probe.log" >/dev/null || { show_state; fail "the probe wrote to its output"; }
echo "PASS: probe page"
