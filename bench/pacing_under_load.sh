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
work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/xdg-data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/run SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$work/play"
chmod 700 "$XDG_RUNTIME_DIR"
display=$((500 + $$ % 400))
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1024x768x24 -noreset >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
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
