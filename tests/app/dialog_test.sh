#!/usr/bin/env bash
# The keystore commands' dialogs on a real X display with a window manager, answered the way a user
# does (a click, Return, Escape, the window manager's close):
#   - the replace and remove confirmations, in English and Vietnamese, show the exact title, a warning
#     with the message asked for and exactly the two labelled buttons; only the OK-labelled button gives
#     true, while the Cancel button, Return (Cancel is the default), Escape and closing give false;
#   - the save dialog is titled with the product name, suggests the file name, offers the one filter "Keystore (JSON)" (which admits
#     .json files only), returns the path the user chose, and nothing when cancelled or closed.
# Exit code 77 (skipped) when the X tools are missing.
set -euo pipefail
probe=$(realpath "$1")

source "$(dirname "$0")/display_session.sh"
require_tools Xvfb openbox xdotool xprop
start_display_session
start_window_manager
# Without a session bus the file chooser keeps its settings in memory instead of warning on each write.
export GSETTINGS_BACKEND=memory
mkdir -p "$work/start" "$work/chosen"

# The save dialog starts in the probe's working folder.
cd "$work/start"
coproc PROBE { "$probe" 2>"$work/errors"; }
probe_pid=$PROBE_PID
probe_in=${PROBE[1]}
send() { printf '%s\n' "$1" >&"${PROBE[1]}"; }
# Reads the next answer (waiting at most 10 s for it) into $answer.
receive() { read -r -t 10 answer <&"${PROBE[0]}" || fail "no answer from the probe"; }
expect_answer() { receive; [ "$answer" = "$1" ] || fail "$2: the probe answered '$answer', not '$1'"; }
# Asks for the dialog to be described once it is shown; the description is in $answer.
describe() { send describe; receive; }
# Clicks at a point of the window given as x,y.
click() { xdotool mousemove --window "$1" "${2%,*}" "${2#*,}" click 1; }
# Answers the dialog window $1 with the action $2; ok and cancel click the buttons at $3 and $4.
act() {
  xdotool windowactivate --sync "$1"
  case $2 in
    ok) click "$1" "$3" ;;
    cancel) click "$1" "$4" ;;
    *) xdotool key "$2" ;;
  esac
}

# kind lang | title | OK label | Cancel label | action | answer
while IFS='|' read -r asked title ok_label cancel_label action expected; do
  send "confirm $asked"
  describe
  IFS=$'\t' read -r kind window shown_ok ok_at shown_cancel cancel_at <<<"$answer"
  [ "$kind" = confirm ] || fail "confirm $asked: $answer"
  [ "$(xdotool getwindowname "$window")" = "$title" ] || fail "confirm $asked: the title is '$(xdotool getwindowname "$window")'"
  [ "$shown_ok" = "$ok_label" ] || fail "confirm $asked: the OK button reads '$shown_ok'"
  [ "$shown_cancel" = "$cancel_label" ] || fail "confirm $asked: the Cancel button reads '$shown_cancel'"
  act "$window" "$action" "$ok_at" "$cancel_at"
  expect_answer "answer $expected" "confirm $asked, $action"
done <<'EOF_TABLE'
replace en|Replace the wallet on this computer?|Replace|Cancel|ok|true
replace en|Replace the wallet on this computer?|Replace|Cancel|cancel|false
replace en|Replace the wallet on this computer?|Replace|Cancel|Return|false
replace vi|Thay ví trên máy này?|Thay ví|Hủy|ok|true
replace vi|Thay ví trên máy này?|Thay ví|Hủy|Escape|false
remove en|Remove wallet from this computer?|Remove|Cancel|ok|true
remove en|Remove wallet from this computer?|Remove|Cancel|alt+F4|false
remove vi|Xóa ví khỏi máy này?|Xóa ví|Hủy|ok|true
remove vi|Xóa ví khỏi máy này?|Xóa ví|Hủy|cancel|false
EOF_TABLE

# suggested name | what the user does | answer
chosen=$work/chosen/typed.json
while IFS='|' read -r suggested action expected; do
  send "save $suggested"
  describe
  IFS=$'\t' read -r kind window shown_name filters only_json <<<"$answer"
  [ "$kind" = save ] || fail "save $suggested: $answer"
  # No title of its own: the product name, every native dialog's default.
  [ "$(xdotool getwindowname "$window")" = "Veltranoma Wallet" ] || fail "save $suggested: the title is '$(xdotool getwindowname "$window")'"
  [ "$shown_name" = "$suggested" ] || fail "save $suggested: the dialog suggests '$shown_name'"
  [ "$filters" = "Keystore (JSON)" ] || fail "save $suggested: the filters are '$filters'"
  [ "$only_json" = json-only ] || fail "save $suggested: the filter does not admit exactly the .json files"
  xdotool windowactivate --sync "$window"
  case $action in
    accept) xdotool key Return ;;
    type) xdotool key ctrl+a type "$chosen" && xdotool key Return ;;
    *) xdotool key "$action" ;;
  esac
  expect_answer "answer $expected" "save $suggested, $action"
done <<EOF_TABLE
vltr-keystore-0123abcd.json|accept|path $work/start/vltr-keystore-0123abcd.json
vltr-keystore.json|type|path $chosen
vltr-keystore.json|Escape|none
vltr-keystore.json|alt+F4|none
EOF_TABLE

exec {probe_in}>&-
wait "$probe_pid" || fail "the probe ended with exit code $?"
[ ! -s "$work/errors" ] || { cat "$work/errors" >&2; fail "the probe wrote to its error stream"; }
echo "PASS: keystore dialogs"
