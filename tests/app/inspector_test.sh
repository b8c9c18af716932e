#!/usr/bin/env bash
# The real program started with WebKit's remote inspector settings in its environment
# (WEBKIT_INSPECTOR_SERVER and WEBKIT_INSPECTOR_HTTP_SERVER) listens on nothing: once its page shows, no
# process of it has a listening TCP socket, and nobody answers on either address. It is started with
# --automation as well, which only the automation build heeds.
# Exit code 77 (skipped) when the X tools are missing.
set -euo pipefail
wallet=$1

source "$(dirname "$0")/display_session.sh"
require_tools Xvfb xdotool import identify
start_display_session

# Two loopback ports that nothing listens on now.
listening_ports() {
  local hex
  awk 'NR > 1 && $4 == "0A" { split($2, a, ":"); print a[2] }' /proc/net/tcp /proc/net/tcp6 |
    while read -r hex; do echo $((16#$hex)); done
}
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    listening_ports | grep -qx "$port" || { echo "$port"; return; }
  done
}
inspector_port=$(free_port)
http_port=$(free_port)

WEBKIT_INSPECTOR_SERVER=127.0.0.1:$inspector_port WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:$http_port \
  "$wallet" --automation >"$work/wallet.log" 2>&1 &
wallet_pid=$!
wait_for find_window || { cat "$work/wallet.log"; fail "window main did not appear"; }
picture=$work/window.png
wait_for page_shown || fail "window main shows no page"

# The program and every process it started (its web and network processes).
processes_of() {
  local pid=$1 child
  echo "$pid"
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do processes_of "$child"; done
}
socket_inodes_of() {
  local pid
  for pid in "$@"; do
    find /proc/"$pid"/fd -lname 'socket:*' -printf '%l\n' 2>/dev/null | sed 's/^socket:\[\(.*\)\]$/\1/'
  done | sort -u
}
listening_inodes() { awk 'NR > 1 && $4 == "0A" { print $10 }' /proc/net/tcp /proc/net/tcp6 | sort -u; }

processes=$(processes_of "$wallet_pid")
[ "$(echo "$processes" | wc -l)" -gt 1 ] || fail "the program started no web process"
listening=$(comm -12 <(socket_inodes_of $processes) <(listening_inodes))
[ -z "$listening" ] || fail "the program listens on TCP (socket inodes $listening)"
for port in "$inspector_port" "$http_port"; do
  ! listening_ports | grep -qx "$port" || fail "something listens on the inspector port $port"
done

kill "$wallet_pid"
wait "$wallet_pid" 2>/dev/null || true
echo "PASS: the program opens no remote inspector"
