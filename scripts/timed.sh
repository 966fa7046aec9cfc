#!/bin/sh
# timed.sh NAME COMMAND...: runs the command and prints its wall-clock time (and,
# where GNU time is installed, the processor time it took, which is what a
# machine of its own would need) as one "== NAME: ..." line. Keeps its status.
name=$1
shift
start=$(date +%s)
status=0
if [ -x /usr/bin/time ]; then
  /usr/bin/time -o "${TMPDIR:-/tmp}/karvo-timed.$$" -f "%U %S" "$@" || status=$?
  cpu=$(tail -n 1 "${TMPDIR:-/tmp}/karvo-timed.$$" 2>/dev/null | awk '{ printf "%.0f", $1 + $2 }')
  rm -f "${TMPDIR:-/tmp}/karvo-timed.$$"
else
  "$@" || status=$?
fi
echo "== $name: $(( $(date +%s) - start )) s${cpu:+, processor $cpu s}, status $status"
exit $status
