#!/bin/bash
# hidden_cpu.sh GAME_DIR [SECONDS]: the processor share of the real game on its
# title under a private Xvfb, shown, then unmapped, then shown again. A hidden
# game should stand still: near 0 % of a core.
set -u
game_dir=$(realpath "$1")
seconds=${2:-10}
source "$(dirname "$0")/../tests/smoke/private_display.sh"
start_private_display 500
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
mkdir -p "$work/play"
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -- "-$game_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cd "$work/play" || exit 1
setsid "$game_dir/KarvoWorlds" --windowed >"$work/out" 2>&1 &
game_pid=$!
win=
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name "Karvo DirectX Beta" 2>/dev/null | head -n 1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no game window: $(cat "$work/out")"; exit 1; }
sleep 3   # past the start-up and the title's first pictures

ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
measure() {
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(ticks); sleep "$seconds"; after=$(ticks)
  awk -v what="$1" -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%-14s %6.2f %% of a core (%d ticks in %d s)\n", what, 100 * t / hz / s, t, s }'
}
measure shown
xdotool windowunmap "$win"
sleep 1
measure unmapped
xdotool windowmap "$win"
sleep 1
measure "shown again"
echo "load $(cut -d' ' -f1 /proc/loadavg)"
