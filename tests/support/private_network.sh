# shellcheck shell=bash
# A network of the test's own, for a test that listens on a fixed loopback port or looks at what listens
# on loopback. Sourced by its script and called first, before the script starts anything:
#   enter_private_network "$@"
# The script starts again, as the same process (exec), in new network and mount namespaces: its loopback
# is up and its ports are its own, so another run of the same test or any program of the machine on the
# same port cannot take them first, and it sees no listener of theirs. Everything the script starts runs
# inside. An X server it starts has its abstract socket in the namespace, where no other server is seen;
# it then takes display 0, whose socket file in /tmp/.X11-unix, which WebKit's sandboxed web process
# connects to, would replace another server's: the namespace has a /tmp/.X11-unix of its own.
# Where the machine gives no new namespaces (making them needs root), the script goes on in the machine's
# network and says so.
enter_private_network() {
  # The started-again script has the same process id (unshare execs without a fork), and a script it
  # starts in turn has another one, so that it makes namespaces of its own as well.
  if [ "${VLTR_PRIVATE_NETWORK:-}" = "$$" ]; then
    ip link set lo up
    # A default route, which leads back to the loopback: without any, the web engine takes the machine for
    # offline, and the page shows its offline banner, which a person on a connected machine never sees.
    ip route add default dev lo
    mkdir -p -m 1777 /tmp/.X11-unix
    mount -t tmpfs -o mode=1777,size=1m tmpfs /tmp/.X11-unix
    return
  fi
  if unshare --net --mount true 2>/dev/null; then
    VLTR_PRIVATE_NETWORK=$$ exec unshare --net --mount -- "$BASH" "$0" "$@"
  fi
  echo "$(basename "$0"): no network namespace of its own here (making one needs root): it runs in this" \
    "machine's network, where anything else listening on the loopback ports it uses makes it fail" >&2
}
