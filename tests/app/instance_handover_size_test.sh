#!/usr/bin/env bash
# A later launch whose arguments are too long to hand over fails at once with exit code 101 and says how
# long they are and what the limit is; a first launch with the same arguments gets past the guard. A
# stand-in listens as the running launch (it takes connections and never answers), so no display is
# needed: the guard comes before any window.
# Exit code 77 (skipped) when node is missing.
set -euo pipefail
wallet=$1

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v node >/dev/null || { echo "SKIP: node is not installed"; exit 77; }
work=$(mktemp -d)
standin=
trap '[ -z "$standin" ] || kill "$standin" 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$work"
unset DISPLAY WAYLAND_DISPLAY

node -e 'require("net").createServer(() => {}).listen(process.argv[1], () => console.log("listening"))' \
  "$XDG_RUNTIME_DIR/com.veltranoma.wallet.sock" >"$work/standin" &
standin=$!
for _ in $(seq 100); do grep -q listening "$work/standin" && break; sleep 0.1; done
grep -q listening "$work/standin" || fail "the stand-in did not listen"

long=$(head -c 70000 /dev/zero | tr '\0' x)
# The hand-over: the working directory, the program and its argument, each ended by a NUL byte.
cwd=$(pwd -P)
bytes=$((${#cwd} + 1 + ${#wallet} + 1 + ${#long} + 1))
grouped=$(sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$bytes")

started=$(date +%s%N)
code=0
timeout 10 "$wallet" "$long" 2>"$work/err" || code=$?
took_ms=$((($(date +%s%N) - started) / 1000000))
[ "$code" -eq 101 ] || { cat "$work/err"; fail "the later launch ended with exit code $code, not 101"; }
expected="error while building Veltranoma Wallet: single-instance guard: arguments too long to hand over:"
expected+=" $grouped bytes, at most 64 KiB"
[ "$(cat "$work/err")" = "$expected" ] || fail "the later launch said: $(cat "$work/err")"
# Not waiting for an answer: the stand-in gives none, and a launch waits 2 s for one.
[ "$took_ms" -lt 2000 ] || fail "the later launch took $took_ms ms to give up"

# The stand-in ends and leaves its socket behind: the next launch is a first one and goes on to the window.
kill "$standin"
wait "$standin" || true
standin=
code=0
timeout 10 "$wallet" "$long" 2>"$work/err" || code=$?
grep -q 'cannot open the display' "$work/err" || fail "the first launch ($code) said: $(cat "$work/err")"
echo "PASS: a hand-over of $grouped bytes fails in $took_ms ms; a first launch with it starts"
