#!/usr/bin/env bash
# Smoke test of the real program under a virtual X server (with a window manager, so that minimising and
# focusing mean something):
#   1. the probe build of the same shell serves its page from vltr://localhost, the page's bridge answers
#      ks_load with the stored keystore, a command outside the grant is refused, an inline script does not
#      run, and an outside address leaves through the link policy to the system browser;
#   2. the real executable opens window "main" at 560 x 900; a second launch, without any display, hands
#      over and exits 0, and the first window comes back from being minimised; closing the window ends
#      the program with exit code 0 and removes its socket.
# Exit code 77 (skipped) when the X tools are missing.
set -euo pipefail
wallet=$1
probe=$2

for tool in xvfb-run openbox xdotool node; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup installs it); the app smoke test needs it"
    exit 77
  fi
done

if [ -z "${SMOKE_INSIDE_X:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work" 2>/dev/null || true' EXIT
  export SMOKE_INSIDE_X=1 SMOKE_WORK=$work
  xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
  exit
fi

work=$SMOKE_WORK
export NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=disabled: HOME=$work/home
export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/com.veltranoma.wallet"

fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits (at most about 30 s) until the command succeeds.
wait_for() { for _ in $(seq 150); do "$@" && return 0; sleep 0.2; done; return 1; }

# The system browser is a stand-in that records the addresses it is given.
opened=$work/opened.txt
cat >"$work/browser" <<EOS
#!/bin/sh
printf '%s\n' "\$1" >>"$opened"
EOS
chmod +x "$work/browser"
cat >"$XDG_DATA_HOME/applications/smoke-browser.desktop" <<EOS
[Desktop Entry]
Type=Application
Name=Smoke browser
Exec=$work/browser %u
MimeType=x-scheme-handler/https;
EOS
printf '[Default Applications]\nx-scheme-handler/https=smoke-browser.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

openbox >/dev/null 2>&1 &

# 1. The probe page.
keystore='{"address":"Q'$(printf '%0128d' 7)'","crypto":{"cipher":"aes-256-gcm"}}'
printf '%s' "$keystore" >"$XDG_DATA_HOME/com.veltranoma.wallet/keystore.json"
chmod 600 "$XDG_DATA_HOME/com.veltranoma.wallet/keystore.json"
"$probe" >"$work/probe.log" 2>&1 &
probe_pid=$!
wait_for test -s "$opened" || { cat "$work/probe.log"; fail "the probe page reported nothing"; }
kill "$probe_pid"; wait "$probe_pid" || true
rm -f "$XDG_RUNTIME_DIR"/*.sock
KEYSTORE=$keystore node -e '
  const url = new URL(require("fs").readFileSync(process.argv[1], "utf8").split("\n")[0]);
  const r = JSON.parse(url.searchParams.get("report"));
  const expect = (what, ok) => { if (!ok) { console.error("FAIL:", what, JSON.stringify(r)); process.exit(1); } };
  expect("the page is served from vltr://localhost/index.html", r.origin === "vltr://localhost/index.html");
  expect("__SHELL__.core.invoke exists", r.shell === true);
  expect("ks_load answers the stored keystore", r.ksLoad.ok && r.ksLoad.value === process.env.KEYSTORE);
  expect("a command outside the grant is refused", !r.unknown.ok && r.unknown.error === "command open_url not allowed");
  expect("an inline script does not run", r.inlineRan === false);
  console.log("probe page:", JSON.stringify(r));
' "$opened"

# 2. The real executable.
"$wallet" >"$work/wallet.log" 2>&1 &
wallet_pid=$!
find_window() { window=$(xdotool search --onlyvisible --name '^Veltranoma Wallet$' | head -1) && [ -n "$window" ]; }
wait_for find_window || { cat "$work/wallet.log"; fail "window main did not appear"; }
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "560x900" ] || fail "window main is $geometry, not 560x900"

xdotool windowminimize --sync "$window"
minimised() { ! xdotool search --onlyvisible --name '^Veltranoma Wallet$' | grep -qx "$window"; }
wait_for minimised || fail "window main could not be minimised"

# The second launch hands over before it touches any display.
(unset DISPLAY; "$wallet" --ignored-argument) || fail "the second launch ended with exit code $?"
wait_for find_window || fail "the second launch did not bring window main back"
focused() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
wait_for focused || fail "window main did not get the focus"

xdotool key alt+F4  # the window manager asks the active window to close
code=0
wait "$wallet_pid" || code=$?
[ "$code" -eq 0 ] || { cat "$work/wallet.log"; fail "closing window main ended the program with exit code $code"; }
[ ! -e "$XDG_RUNTIME_DIR/com.veltranoma.wallet.sock" ] || fail "the single-instance socket was left behind"
[ ! -s "$work/wallet.log" ] || { cat "$work/wallet.log"; fail "the program wrote to its error stream"; }
echo "PASS: app smoke test"
