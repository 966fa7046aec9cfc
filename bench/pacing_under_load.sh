#!/bin/bash
# pacing_under_load.sh PACING_BENCH [SECONDS]: pacing_bench on the title and
# in stage 1 under a private Xvfb, first as the machine is, then beside four
# busy loops (nice 0): in a session of their own, as a build started from a
# terminal runs beside a game started from the desktop, and then in the
# game's own session, where the kernel's per-session groups (autogroup) give
# the game only a fifth of its session's share. The goal: 85 steps a second.
set -u
bench=$(realpath "$1")
seconds=${2:-20}
source "$(dirname "$0")/../tests/smoke/private_display.sh"
start_private_display 500
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
mkdir -p "$work/play"
busy=()
cleanup() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work/play" || exit 1

run_both() {
  echo "$1:"
  "$bench" title "$seconds"
  "$bench" stage 1 "$seconds"
}
start_busy_loops() {
  for _ in 1 2 3 4; do
    $1 nice -n 0 sh -c 'while :; do :; done' &
    busy+=($!)
  done
}
stop_busy_loops() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
  busy=()
}
run_both "as the machine is"
start_busy_loops setsid
run_both "beside four busy loops in a session of their own"
stop_busy_loops
start_busy_loops ""
run_both "beside four busy loops in the game's own session"
