#!/usr/bin/env bash
# The man page reads without a troff warning both as man shows it in the C locale (ASCII) and in a
# UTF-8 one: nothing of it is lost on a terminal that cannot show Japanese. Usage: ManPageTest.sh PAGE
set -uo pipefail
page=$1
failures=0
for device in ascii utf8; do
  warnings=$(LC_ALL=C groff -k -man -T"$device" -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "FAIL: groff -T$device warns:"
    echo "$warnings"
    failures=1
  fi
done
exit $failures
