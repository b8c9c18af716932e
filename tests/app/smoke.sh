#!/usr/bin/env bash
# Smoke test of the real program under a virtual X server: it opens window "main" at 560 x 900 and shows
# its page (kept as a picture, app_smoke.png in the artifacts folder); the window cannot be made smaller
# than 380 x 600 but can grow; a second launch, without any display, hands over and exits 0, and the
# first window comes back from being minimised, even while another launch trickles its message; closing
# the window ends the program with exit code 0 and removes its socket.
# Exit code 77 (skipped) when the X tools are missing.
set -euo pipefail
wallet=$1
artifacts=$2

source "$(dirname "$0")/display_session.sh"
require_tools Xvfb openbox xdotool xprop import identify node
start_display_session
start_window_manager

"$wallet" >"$work/wallet.log" 2>&1 &
wallet_pid=$!
wait_for find_window || { cat "$work/wallet.log"; fail "window main did not appear"; }
geometry() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }
[ "$(geometry)" = "560x900" ] || fail "window main is $(geometry), not 560x900"

# The page is on the screen (page_shown), and its picture is kept.
mkdir -p "$artifacts"
picture=$artifacts/app_smoke.png
wait_for page_shown || fail "window main shows no page: $(identify -format '%k colours' "$picture" 2>&1)"
[ "$(identify -format '%m %wx%h' "$picture")" = "PNG 560x900" ] || fail "$picture is $(identify "$picture" 2>&1)"
[ "$(stat -c %s "$picture")" -gt 4000 ] || fail "$picture has only $(stat -c %s "$picture") bytes"

# Asked for less than its minimum in either direction, the window keeps the minimum there; it still grows.
# asked | the size it gets
while read -r asked expected; do
  xdotool windowsize "$window" "${asked%x*}" "${asked#*x}"
  is_expected_size() { [ "$(geometry)" = "$expected" ]; }
  wait_for is_expected_size || fail "asked for $asked, window main is $(geometry), not $expected"
done <<'EOF_TABLE'
200x200 380x600
379x900 380x900
560x599 560x600
700x950 700x950
EOF_TABLE

xdotool windowminimize --sync "$window"
minimised() { ! xdotool search --onlyvisible --name '^Veltranoma Wallet$' | grep -qx "$window"; }
wait_for minimised || fail "window main could not be minimised"

# A launch of the same user that connects and sends a byte a second holds neither the window nor the next
# launch: the program reads launches off its main thread and drops one that takes too long.
node -e 'const s = require("net").connect(process.argv[1]);
  const t = setInterval(() => s.write("x"), 1000);
  s.on("error", () => {}).on("close", () => { clearInterval(t); });
  setTimeout(() => process.exit(0), 60000);' "$XDG_RUNTIME_DIR/com.veltranoma.wallet.sock" &
trickler=$!
sleep 0.5

# The second launch hands over before it touches any display.
(unset DISPLAY; "$wallet" --ignored-argument) || fail "the second launch ended with exit code $?"
wait_for find_window || fail "the second launch did not bring window main back"
focused() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
wait_for focused || fail "window main did not get the focus"
kill "$trickler" 2>/dev/null || true

xdotool key alt+F4  # the window manager asks the active window to close
code=0
wait "$wallet_pid" || code=$?
[ "$code" -eq 0 ] || { cat "$work/wallet.log"; fail "closing window main ended the program with exit code $code"; }
[ ! -e "$XDG_RUNTIME_DIR/com.veltranoma.wallet.sock" ] || fail "the single-instance socket was left behind"
! unexpected_output "$work/wallet.log" >/dev/null || { cat "$work/wallet.log"; fail "the program wrote to its error stream"; }
echo "PASS: app smoke test"
