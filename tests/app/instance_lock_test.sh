#!/usr/bin/env bash
# A launch whose single-instance lock file another process of the same user holds gives up within 3 s
# with exit code 101 and says why, rather than waiting for ever. No display is needed: the guard comes
# before any window.
# Exit code 77 (skipped) when flock is missing.
set -euo pipefail
wallet=$1

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v flock >/dev/null || { echo "SKIP: flock is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

lock=$XDG_RUNTIME_DIR/com.veltranoma.wallet.lock
# This script holds the lock file (another open of it, as another process would).
exec {held}>"$lock"
flock -n "$held" || fail "the lock file could not be held"

started=$(date +%s%N)
code=0
(unset DISPLAY; timeout 10 "$wallet" {held}>&-) 2>"$work/err" || code=$?
took_ms=$((($(date +%s%N) - started) / 1000000))
[ "$code" -eq 101 ] || { cat "$work/err"; fail "the launch ended with exit code $code, not 101"; }
[ "$took_ms" -lt 3000 ] || fail "the launch took $took_ms ms to give up"
expected="error while building Veltranoma Wallet: single-instance guard: another process holds $lock"
[ "$(cat "$work/err")" = "$expected" ] || fail "the launch said: $(cat "$work/err")"
echo "PASS: a held lock file fails a launch in $took_ms ms"
