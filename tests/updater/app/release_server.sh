# shellcheck shell=bash
# The local HTTPS update server that the update tests' program asks (serve-release.js, release 0.1.12): it
# makes the certificate authority the program trusts, at the path built into it. Sourced after
# display_session.sh, whose work folder it uses; the caller's EXIT trap calls stop_release_server.
#   start_release_server PORT TLS_FOLDER KEY_FOLDER INSTALLER [trickle]
server_pid=

# Starts the server and waits until it listens.
start_release_server() {
  node "$(dirname "${BASH_SOURCE[0]}")/serve-release.js" "$1" "$2" "$3" "$4" "$work/server-ready" ${5:+"$5"} \
    >"$work/server.log" 2>&1 &
  server_pid=$!
  wait_for test -s "$work/server-ready" || {
    cat "$work/server.log" >&2
    fail "the update server did not start on port $1"
  }
}

stop_release_server() {
  [ -n "$server_pid" ] || return 0
  kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
}
