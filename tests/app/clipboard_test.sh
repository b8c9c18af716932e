#!/usr/bin/env bash
# The copied-secret clipboard on a real X display, read back by another program (xclip):
#   - after copy_secret the clipboard offers the text targets and the hint "x-kde-passwordManagerHint" =
#     "secret", and gives back the exact text, non-ASCII letters included;
#   - a text over 4096 bytes is refused and leaves the clipboard as it was;
#   - clearing empties the clipboard while it holds our text, so that nothing is offered at all;
#   - clearing leaves alone a text another program put there after the copy, and a second clearing (or
#     one with nothing copied) does nothing;
#   - clearing empties the clipboard when another program (a clipboard manager) has taken it over with
#     the very same text.
# Exit code 77 (skipped) when the X tools are missing.
set -euo pipefail
probe=$1

source "$(dirname "$0")/display_session.sh"
require_tools Xvfb xclip
start_display_session
errors=$work/errors

coproc PROBE { "$probe" 2>"$errors"; }
probe_pid=$PROBE_PID
probe_in=${PROBE[1]}
# Sends one command and checks its answer (waiting at most 10 s for it).
command_gives() {
  local answer
  printf '%s\n' "$1" >&"${PROBE[1]}"
  read -r -t 10 answer <&"${PROBE[0]}" || fail "no answer to: $1"
  [ "$answer" = "$2" ] || fail "'$1' answered '$answer', not '$2'"
}
clipboard() { timeout 5 xclip -selection clipboard -o -t "$1" 2>/dev/null; }
targets() { clipboard TARGETS | sort; }
expect_text() { [ "$(clipboard UTF8_STRING)" = "$1" ] || fail "$2: the clipboard holds '$(clipboard UTF8_STRING)', not '$1'"; }
expect_nothing() { ! clipboard TARGETS >/dev/null || fail "$1: the clipboard still offers $(targets | tr '\n' ' ')"; }
# Another program takes the clipboard with text; xclip serves it in the background until it loses it.
# xclip's claim reaches the display only once its background copy runs, so this waits (at most 10 s)
# until the clipboard is xclip's, which offers no password manager hint.
other_copies() {
  printf '%s' "$1" | xclip -selection clipboard -i
  for _ in $(seq 100); do
    [[ $(targets) == *x-kde-passwordManagerHint* ]] || return 0
    sleep 0.1
  done
  fail "xclip did not take the clipboard: it offers $(targets | tr '\n' ' ')"
}

secret='ví dụ — 秘密 abandon ability able'
other='copied by the user'

command_gives "copy $secret" ok
for target in UTF8_STRING text/plain\;charset=utf-8 x-kde-passwordManagerHint; do
  targets | grep -qxF "$target" || fail "after the copy the clipboard does not offer $target: $(targets | tr '\n' ' ')"
done
expect_text "$secret" "after the copy"
[ "$(clipboard 'text/plain;charset=utf-8')" = "$secret" ] || fail "text/plain;charset=utf-8 does not give the text"
[ "$(clipboard x-kde-passwordManagerHint)" = secret ] || fail "the password manager hint is not 'secret'"

command_gives "copy $(printf 'x%.0s' $(seq 4097))" "error E_CLIP"
expect_text "$secret" "after a refused copy of 4097 bytes"

command_gives clear ok
expect_nothing "after clearing our own text"

command_gives "copy $secret" ok
other_copies "$other"
expect_text "$other" "after another program copied"
command_gives clear ok
expect_text "$other" "after clearing over the other program's text"
command_gives clear ok
expect_text "$other" "after a second clearing"

command_gives "copy $secret" ok
other_copies "$secret"
command_gives clear ok
expect_nothing "after clearing our text held by another program"

exec {probe_in}>&-
wait "$probe_pid" || fail "the probe ended with exit code $?"
[ ! -s "$errors" ] || { cat "$errors" >&2; fail "the probe wrote to its error stream"; }
echo "PASS: copied-secret clipboard"
