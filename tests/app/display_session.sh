# shellcheck shell=bash
# The surroundings of a display test, sourced by its script: a virtual X server and a session bus of its
# own, a window manager where the test needs one, and home, runtime, data, config and cache folders of its
# own in a work folder ($work). All of it is gone when the script ends.

fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits (at most about 30 s) until the command succeeds.
wait_for() { for _ in $(seq 150); do "$@" && return 0; sleep 0.2; done; return 1; }

# Ends the test as skipped (exit code 77) when one of the tools is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/setup installs it); $(basename "$0") needs it"
      exit 77
    fi
  done
}

# The X server writes its display number once it takes connections, the bus its address; the window
# manager announces itself.
display_ready() { [[ $(cat "$work/display") =~ ^[0-9]+$ ]]; }
bus_ready() { grep -q '^unix:' "$work/bus"; }
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts the X server and points DISPLAY at it. The server itself picks a display number that no other
# server holds (-displayfd), and the script waits for it to end: a test that follows never meets it
# still closing down under the same number. The server never resets (-noreset): by default it resets
# each time its last client leaves, and drops a client that connects meanwhile (the window manager,
# starting while a readiness check disconnects, fails to open the display).
start_display_session() {
  require_tools Xvfb dbus-daemon
  work=$(mktemp -d)
  trap end_display_session EXIT
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_for display_ready || { cat "$work/xvfb.log" >&2; fail "the X server did not start"; }
  DISPLAY=:$(cat "$work/display")
  export DISPLAY

  export NO_AT_BRIDGE=1 HOME=$work/home
  # The program's update check goes out 2 s after its window opens. It must not leave this machine: its
  # requests go through a proxy on loopback that is not there, and fail at once. Tests that run their own
  # update server on 127.0.0.1 reach it directly.
  export https_proxy=http://127.0.0.1:9 no_proxy=127.0.0.1
  export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"

  # A session bus as a desktop has one (what dbus-run-session starts), and the services it starts see
  # this session's display and folders: WebKit's sandbox reaches the session and accessibility buses
  # through a filtering proxy, and the web process warns on its error stream without them.
  dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
  bus_pid=$!
  wait_for bus_ready || { cat "$work/dbus.log" >&2; fail "the session bus did not start"; }
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

# Sets window to the program's window "main" once it is shown.
find_window() { window=$(xdotool search --onlyvisible --name '^Veltranoma Wallet$' | head -1) && [ -n "$window" ]; }
# Takes a picture of window into $picture: the page is on the screen once it shows more than the few colours
# of an empty window.
page_shown() { import -window "$window" "$picture" && [ "$(identify -format %k "$picture")" -gt 16 ]; }

# What the program wrote to its error stream besides the update check's own reports ("updater: " and
# the error): the check cannot reach the maker's update server from a test, and says so.
unexpected_output() { grep -v '^updater: ' "$1"; }

end_display_session() {
  local pid
  for pid in ${bus_pid:-} "$xvfb_pid"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}

# Starts the window manager, so that minimising, focusing and closing by the window manager mean
# something. The first key the test sends switches the display's keyboard to the one that sends test
# input, which announces a new keyboard map; the window manager then drops and takes again its key
# bindings, and a key arriving meanwhile (alt+F4) would miss them. A harmless key now makes that switch
# long before the test's own keys.
start_window_manager() {
  openbox >"$work/openbox.log" 2>&1 &
  wait_for wm_running || { cat "$work/openbox.log" "$work/xvfb.log" >&2; fail "the window manager did not start"; }
  xdotool key Shift_L
}

# Makes the session's system browser a stand-in that records the address it is given in the file $1 (whole or
# not at all) and its environment in $1.env.
install_stand_in_browser() {
  local opened=$1
  cat >"$work/browser" <<EOS
#!/bin/sh
env >"$opened.env" && printf '%s\n' "\$1" >"$opened.part" && mv "$opened.part" "$opened"
EOS
  chmod +x "$work/browser"
  mkdir -p "$XDG_DATA_HOME/applications"
  cat >"$XDG_DATA_HOME/applications/stand-in-browser.desktop" <<EOS
[Desktop Entry]
Type=Application
Name=Stand-in browser
Exec=$work/browser %u
MimeType=x-scheme-handler/https;
EOS
  printf '[Default Applications]\nx-scheme-handler/https=stand-in-browser.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
}
