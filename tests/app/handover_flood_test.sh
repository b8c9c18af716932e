#!/usr/bin/env bash
# A flood of later launches leaves the real program's main thread free: while 16 clients hand over to it
# as fast as they can for 6 s, its window answers the window manager's pings, sent every 20 ms for 4 s of
# the flood, each within 250 ms and every one of them; every hand-over is answered "taken"; the window stays
# shown with its page drawn (kept as a picture, app_handover_flood.png in the artifacts folder). It prints
# the figures: hand-overs per second, the answers to the pings, the main thread's share of a core.
# Exit code 77 (skipped) when the X tools are missing.
set -euo pipefail
wallet=$1
flood=$2
ping_probe=$3
artifacts=$4

readonly CLIENTS=16 FLOOD_SECONDS=6 PING_EVERY_MS=20 PING_SECONDS=4 WORST_ANSWER_MS=250
# Fewer taken hand-overs than this in all, and the flood was too thin to mean anything.
readonly LEAST_HANDOVERS=3000

source "$(dirname "$0")/display_session.sh"
require_tools Xvfb openbox xdotool xprop import identify
start_display_session
start_window_manager

"$wallet" >"$work/wallet.log" 2>&1 &
wallet_pid=$!
wait_for find_window || { cat "$work/wallet.log"; fail "window main did not appear"; }
mkdir -p "$artifacts"
picture=$artifacts/app_handover_flood.png
wait_for page_shown || fail "window main shows no page before the flood"

# The probe answers at all: pings to the idle window.
idle=$("$ping_probe" "$window" "$PING_EVERY_MS" 1) || fail "the probe failed"
echo "idle: $idle"
[[ $idle =~ ^sent\ ([0-9]+)\ answered\ ([0-9]+)\  ]] && [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] ||
  fail "the idle window did not answer every ping: $idle"

# The main thread's processor time so far, in clock ticks (user and system).
main_thread_ticks() { awk '{ print $14 + $15 }' "/proc/$wallet_pid/task/$wallet_pid/stat"; }
ticks_before=$(main_thread_ticks)
started=$(date +%s%N)
"$flood" "$XDG_RUNTIME_DIR/com.veltranoma.wallet.sock" "$CLIENTS" "$FLOOD_SECONDS" >"$work/flood.out" &
flood_pid=$!
sleep 1
during=$("$ping_probe" "$window" "$PING_EVERY_MS" "$PING_SECONDS") || fail "the probe failed during the flood"
find_window && page_shown || fail "window main is not shown with its page during the flood"
wait "$flood_pid" || fail "the flood failed: $(cat "$work/flood.out")"
ticks=$(($(main_thread_ticks) - ticks_before))
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
flooded=$(cat "$work/flood.out")
echo "flood: $flooded"
echo "during the flood: $during"
echo "main thread: $((ticks * 1000 * 100 / $(getconf CLK_TCK) / elapsed_ms))% of a core over $elapsed_ms ms"

[[ $flooded =~ ^taken\ ([0-9]+)\ not_taken\ ([0-9]+)\ failed\ ([0-9]+) ]] || fail "the flood said: $flooded"
[ "${BASH_REMATCH[2]}" -eq 0 ] && [ "${BASH_REMATCH[3]}" -eq 0 ] || fail "not every hand-over was taken: $flooded"
[ "${BASH_REMATCH[1]}" -ge "$LEAST_HANDOVERS" ] || fail "the flood was too thin to mean anything: $flooded"
[[ $during =~ ^sent\ ([0-9]+)\ answered\ ([0-9]+)\ worst_ms\ (-?[0-9]+) ]] || fail "the probe said: $during"
[ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] || fail "not every ping was answered during the flood: $during"
[ "${BASH_REMATCH[3]}" -le "$WORST_ANSWER_MS" ] ||
  fail "a ping waited ${BASH_REMATCH[3]} ms for its answer during the flood (at most $WORST_ANSWER_MS): $during"

kill "$wallet_pid"
wait "$wallet_pid" || true
! unexpected_output "$work/wallet.log" >/dev/null || { cat "$work/wallet.log"; fail "the program wrote to its error stream"; }
echo "PASS: a flood of hand-overs leaves the main thread free"
