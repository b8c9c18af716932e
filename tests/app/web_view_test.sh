#!/usr/bin/env bash
# The real program's web view under a virtual X server:
#   - its web process runs in WebKit's sandbox: under bwrap, in mount, PID, network and host-name
#     namespaces other than the program's (a user namespace too, unless it runs as root, which needs
#     none), under a seccomp filter, and with the program's lean settings in its environment;
#   - the settings do not change what the window shows: the picture of the page once it has settled is
#     the same with each setting undone by the user's own variable, and all three undone (the page then
#     drawn with OpenGL, which anti-aliases edges a little differently) differs by no more than that;
#   - nothing is written to the error stream in any of these starts.
# The pictures are kept as web_view_*.png in the artifacts folder.
# Exit code 77 (skipped) when the X tools are missing.
set -euo pipefail
wallet=$1
artifacts=$2

source "$(dirname "$0")/display_session.sh"
require_tools Xvfb xdotool import compare bwrap
start_display_session
mkdir -p "$artifacts"

# Each process of the tree under a process, as "pid name".
descendants() {
  ps -e -o pid=,ppid=,comm= | awk -v root="$1" '
    { parent[$1] = $2; name[$1] = $3 }
    END { for (p in parent) { q = p; while (q in parent && q != root) q = parent[q]; if (q == root && p != root) print p, name[p] } }'
}
web_process() { descendants "$wallet_pid" | awk '$2 == "WebKitWebProces" { print $1; exit }'; }

# The page has settled once two pictures half a second apart are the same and show more than the few
# colours of an empty window.
page_settled() {
  local next=$work/next.png
  import -window "$window" "$next" || return 1
  if [ -f "$picture" ] && [ "$(identify -format %k "$picture")" -gt 16 ] &&
    [ "$(compare -metric AE "$picture" "$next" null: 2>&1)" = 0 ]; then
    return 0
  fi
  mv "$next" "$picture"
  sleep 0.3
  return 1
}

# Starts the program with the variables given (NAME=VALUE ...), keeps the picture of its settled page as
# $artifacts/web_view_$1.png, and ends it. Leaves wallet_pid set while it runs the check given in $check.
picture_of() {
  local label=$1
  shift
  picture=$artifacts/web_view_$label.png
  rm -f "$picture"
  env "$@" "$wallet" >"$work/wallet.log" 2>&1 &
  wallet_pid=$!
  wait_for find_window || { cat "$work/wallet.log"; fail "$label: window main did not appear"; }
  wait_for page_settled || fail "$label: the page did not settle"
  ${check:-true}
  kill "$wallet_pid"
  wait "$wallet_pid" || true
  ! unexpected_output "$work/wallet.log" >/dev/null ||
    { cat "$work/wallet.log"; fail "$label: the program wrote to its error stream"; }
}

# The web process of the lean start: under bwrap, in namespaces of its own, with the lean environment.
check_sandbox() {
  local web namespace
  web=$(web_process)
  [ -n "$web" ] || { descendants "$wallet_pid"; fail "no web process runs under the program"; }
  descendants "$wallet_pid" | grep -q ' bwrap$' || fail "the web process does not run under bwrap"
  for namespace in mnt pid net uts; do
    [ "$(readlink "/proc/$web/ns/$namespace")" != "$(readlink "/proc/$wallet_pid/ns/$namespace")" ] ||
      fail "the web process shares the program's $namespace namespace"
  done
  grep -qx $'Seccomp:\t2' "/proc/$web/status" || fail "the web process runs without a seccomp filter"
  tr '\0' '\n' <"/proc/$web/environ" | grep -qx 'GDK_GL=disable' || fail "the web process has not GDK_GL=disable"
  tr '\0' '\n' <"/proc/$web/environ" | grep -qx 'WEBKIT_DISABLE_DMABUF_RENDERER=1' ||
    fail "the web process has not WEBKIT_DISABLE_DMABUF_RENDERER=1"
}
check=check_sandbox picture_of lean
check=

# The same page with settings undone by the user's variables | the least PSNR (dB) against the lean one,
# or "same" for no pixel changed. The DMA-BUF renderer needs GTK's OpenGL (WebKit warns without it).
while read -r label assignments least; do
  # shellcheck disable=SC2086  # the assignments are separate words
  picture_of "$label" $assignments
  lean=$artifacts/web_view_lean.png
  if [ "$least" = same ]; then
    changed=$(compare -metric AE "$lean" "$picture" null: 2>&1) || true
    [ "$changed" = 0 ] || fail "$label: $changed pixels differ from the lean start's"
  else
    psnr=$(compare -metric PSNR "$lean" "$picture" null: 2>&1) || true
    awk -v psnr="$psnr" -v least="$least" 'BEGIN { exit !(psnr == "inf" || psnr >= least) }' ||
      fail "$label: differs from the lean start's picture by a PSNR of $psnr dB, below $least"
  fi
done <<'EOF_TABLE'
gl_probe GDK_GL= same
dmabuf_renderer GDK_GL= WEBKIT_DISABLE_DMABUF_RENDERER=0 same
compositing WEBKIT_FORCE_COMPOSITING_MODE=1 same
all_undone GDK_GL= WEBKIT_DISABLE_DMABUF_RENDERER=0 WEBKIT_FORCE_COMPOSITING_MODE=1 40
EOF_TABLE
echo "PASS: web view: sandboxed, and the same picture with and without the lean settings"
