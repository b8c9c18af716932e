#!/usr/bin/env bash
# A program built without the automation option can never be driven by WebDriver: its binary does not
# import WebKit's call that allows automation, and holds neither the signal a driver's session begins
# with, nor the one that hands it a view, nor the --automation argument.
#   release_without_automation.sh PROGRAM
set -euo pipefail
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

imports=$(nm -D --undefined-only "$program") || fail "cannot read the symbols of $program"
# The reading itself works: the program does import WebKit's calls.
grep -qw webkit_web_context_new <<<"$imports" || fail "$program imports no webkit_web_context_new; is it the program?"
! grep -qw webkit_web_context_set_automation_allowed <<<"$imports" ||
  fail "$program imports webkit_web_context_set_automation_allowed"
for text in webkit_web_context_set_automation_allowed automation-started create-web-view --automation; do
  ! grep -q -a -F -e "$text" "$program" || fail "$program holds the text $text"
done
echo "PASS: $(basename "$program") has no automation"
