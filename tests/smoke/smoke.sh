#!/bin/bash
# smoke.sh CASE GAME_DIR: one end-to-end check of KarvoWorlds under Xvfb.
set -u
case_name=$1
game_dir=$2
source_dir=${3:-}
screen_text=${4:-}
replay=${5:-}
source "$(dirname "$0")/private_display.sh"
# A display number of our own, from 100 up.
start_private_display 100

game_pid=
cleanup() {
  # The game leads its own process group (setsid): the message box's helper
  # and anything else it started go with it.
  [ -n "$game_pid" ] && kill -9 -- "-$game_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Holds a key for a few frames: a bare tap is shorter than one.
hold_key() {
  xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"
}

# The game window's id, once it is mapped.
find_window() {
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits until the game reads the keys (on the title or in a stage): keypad *
# writes DUMP.TGA there. Keys pressed while the game is still loading are never
# seen. A generous limit: a sanitized build starts slowly.
wait_for_keys() {
  rm -f DUMP.TGA
  for _ in $(seq 200); do
    hold_key KP_Multiply
    [ -s DUMP.TGA ] && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The fatal message box's window id in $box, once it is mapped.
find_box() {
  box=
  for _ in $(seq 100); do
    # The box carries the game window's caption; it is the small one.
    box=$(xwininfo -root -tree 2>/dev/null | grep -F '"Karvo DirectX Beta"' |
          awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, g, "x"); if (g[1] + 0 < 600) print $1 } }' |
          head -n 1)
    [ -n "$box" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for the game to end; its exit status lands in $status.
wait_exit() {
  local limit=$(( $2 * 10 ))
  status=timeout
  for _ in $(seq $limit); do
    if ! kill -0 "$1" 2>/dev/null; then wait "$1"; status=$?; game_pid=; return 0; fi
    sleep 0.1
  done
}

# Steps the game took, by its own count: the frames of RECORD.DMO (R on the
# title records the next stage; two header bytes, four key bytes a step).
recorded_steps() {
  local size
  size=$(stat -c %s RECORD.DMO 2>/dev/null) || { echo 0; return; }
  echo $(( (size - 2) / 4 ))
}

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

# The stage number on the HUD of a fresh screenshot.
hud_stage() {
  wait_for_keys || return 1
  "$screen_text" DUMP.TGA 204 18 5 | tr -d ' '
}

# Plays a demo file's steering keys as real key presses, Up as $2, at $3 steps
# a second from now. Each key's presses and releases are laid out first, then
# sent at their times (a constant delay at the start only moves the whole run).
play_demo_keys() {
  local events start
  events=$(od -An -v -tu1 -j2 -w4 "$1" | awk -v up="$2" '
    { names[1] = "Left"; names[2] = "Right"; names[3] = up; names[4] = "Escape"
      for (k = 1; k <= 4; k++) { down = $k >= 128; if (down != held[k]) { print NR - 1, (down ? "keydown" : "keyup"), names[k]; held[k] = down } } }
    END { for (k = 1; k <= 4; k++) if (held[k]) print NR, "keyup", names[k] }')
  start=$(now)
  while read -r frame action key; do
    local wait
    wait=$(awk -v s="$start" -v f="$frame" -v r="$3" -v n="$(now)" 'BEGIN { w = s + f / r - n; printf "%.4f", (w > 0 ? w : 0) }')
    sleep "$wait"
    xdotool "$action" "$key"
  done <<< "$events"
}

# The game started with the options given, its window focused, on the title.
start_game() {
  setsid ./KarvoWorlds "$@" >"$work/out" 2>"$work/err" &
  game_pid=$!
  win=$(find_window "Karvo DirectX Beta") || fail "no game window"
  xdotool windowfocus --sync "$win" 2>/dev/null
  wait_for_keys || fail "the game never read the keys: $(cat "$work/err")"
}

# The recording armed on the title, then a game: waits until the stage reads the keys.
record_a_game() {
  hold_key r
  hold_key 1
  wait_for_keys || fail "the stage never read the keys after 1: $(cat "$work/err")"
}

# The game started, then a game from its title: waits until the stage reads the keys.
start_a_stage() {
  start_game "$@"
  hold_key 1
  wait_for_keys || fail "the stage never read the keys after 1: $(cat "$work/err")"
}

# F12 ends the game at once from the screen it is on ($1 names it): the
# process goes within a few seconds, with status 0. A hidden window gets the
# key sent to it ($2 = --window).
f12_ends_the_game() {
  local pressed
  pressed=$(now)
  if [ "${2:-}" = --window ]; then xdotool key --window "$win" F12; else hold_key F12; fi
  wait_exit $game_pid 5
  [ "$status" = 0 ] || fail "F12 $1: status $status; stderr: $(tail -n 3 "$work/err")"
  echo "F12 $1: the game ended $(seconds_since "$pressed") s after the press"
}

# Waits until RECORD.DMO has been written $1 times (once at the end of each
# attempt while the recording is armed).
wait_for_attempts() {
  local seen=0 last= inode
  for _ in $(seq 600); do
    inode=$(stat -c %i RECORD.DMO 2>/dev/null)
    if [ -n "$inode" ] && [ "$inode" != "$last" ]; then seen=$((seen + 1)); last=$inode; fi
    [ "$seen" -ge "$1" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# The hidden chord on the title: K, V and W held together.
cheat_chord() {
  xdotool keydown k keydown v keydown w; sleep 0.2; xdotool keyup w keyup v keyup k
}

end_game() {
  kill -TERM $game_pid
  wait_exit $game_pid 10
  [ "$status" = 0 ] || fail "status after the close request: $status"
}

cp -r "$game_dir" "$work/game"
cd "$work/game" || fail "no game folder"

case $case_name in
starts_and_ends_on_f12)
  # F12 on the title quits there and then, with status 0.
  start_game
  f12_ends_the_game "on the title"
  ;;
f12_in_a_stage)
  # Not only once the stage is left: the player may stand still for ever.
  start_a_stage
  f12_ends_the_game "in a stage"
  ;;
f12_paused)
  # The pause screen lists F12 as the way to quit.
  start_a_stage
  hold_key p
  wait_for_keys || fail "no screenshot of the paused stage"
  [ "$("$screen_text" DUMP.TGA 136 62 6)" = PAUSED ] || fail "the stage does not show PAUSED"
  f12_ends_the_game "on the pause screen"
  ;;
f12_in_the_tally)
  # The cheat's End leaves the stage for the tally, which then waits for Space.
  start_game
  cheat_chord
  hold_key r
  hold_key 1
  wait_for_keys || fail "the stage never read the keys after 1: $(cat "$work/err")"
  rm -f RECORD.DMO
  hold_key End
  wait_for_attempts 1 || fail "the stage did not end on End"
  sleep 0.5
  f12_ends_the_game "in the tally"
  ;;
f12_in_the_game_over)
  # Four lives walked into stage 1's first pit; the game-over picture stands for five seconds.
  start_game
  hold_key r
  hold_key 1
  wait_for_keys || fail "the stage never read the keys after 1: $(cat "$work/err")"
  rm -f RECORD.DMO
  xdotool keydown Right
  wait_for_attempts 4 || { xdotool keyup Right; fail "four lives were not lost"; }
  xdotool keyup Right
  f12_ends_the_game "in the game over"
  ;;
f12_in_the_name_entry)
  # Nineteen stages left by the cheat's End, each tally cut short by Escape:
  # the score earns the first place and the name entry waits.
  start_game
  cheat_chord
  hold_key 1
  for stage in $(seq 19); do
    wait_for_keys || fail "stage $stage never read the keys: $(cat "$work/err")"
    hold_key End
    sleep 0.3
    hold_key Escape
  done
  sleep 2
  kill -0 $game_pid 2>/dev/null || fail "the game ended before the name entry"
  f12_ends_the_game "in the name entry"
  ;;
f12_on_the_practice_screen)
  setsid ./KarvoWorlds --practice 1 >"$work/out" 2>"$work/err" &
  game_pid=$!
  win=$(find_window "Karvo DirectX Beta") || fail "no game window"
  xdotool windowfocus --sync "$win" 2>/dev/null
  wait_for_keys || fail "the practice stage never read the keys: $(cat "$work/err")"
  # Into the first pit: the practice screen asks what next.
  xdotool keydown Right; sleep 5; xdotool keyup Right
  sleep 1
  f12_ends_the_game "on the practice screen"
  ;;
f12_in_a_demo)
  start_game
  hold_key d
  sleep 1
  wait_for_keys || fail "the demo never ran"
  f12_ends_the_game "in an attract demo"
  ;;
f12_in_a_hidden_stage)
  # Unmapped in a stage, the game waits for its window and pauses; F12 sent
  # to it ends the game, where it used to end only the wait and leave the
  # paused stage running, windowless, at full speed for ever.
  start_a_stage
  xdotool windowunmap "$win"
  for _ in $(seq 50); do xwininfo -id "$win" 2>/dev/null | grep -q IsUnMapped && break; sleep 0.1; done
  sleep 0.5
  f12_ends_the_game "in a hidden stage" --window
  ;;
f12_while_escape_is_held)
  # The stage left by Escape waits for it to come up; F12 meanwhile ends the game.
  start_a_stage
  xdotool keydown Escape
  sleep 0.5
  f12_ends_the_game "while Escape is held"
  xdotool keyup Escape
  ;;
no_audio_device)
  # A sound device that cannot open: the game goes on without sound.
  SDL_AUDIODRIVER=alsa AUDIODEV=hw:97,0 setsid ./KarvoWorlds >"$work/out" 2>"$work/err" &
  game_pid=$!
  win=$(find_window "Karvo DirectX Beta") || fail "no game window"
  xdotool windowfocus --sync "$win" 2>/dev/null
  wait_for_keys || fail "the game never reached the title without a sound device: $(cat "$work/err")"
  kill -TERM $game_pid
  wait_exit $game_pid 10
  [ "$status" = 0 ] || fail "status after the close request: $status"
  ;;
title_game_and_back)
  # Title, a game started with 1, Escape back to the title, the page on S, Escape to quit.
  start_game
  hold_key 1
  # The title takes 1 within a frame or two; the next screenshot comes from the stage.
  wait_for_keys || fail "the stage never read the keys after 1: $(cat "$work/err")"
  hold_key Escape
  wait_for_keys || { wait_exit $game_pid 1; fail "the game ended on Escape in the stage with $status: $(tail -n 3 "$work/err")"; }
  xdotool keydown s; sleep 0.5; xdotool keyup s
  kill -0 $game_pid 2>/dev/null || fail "the game ended on S"
  hold_key Escape
  wait_exit $game_pid 5
  [ "$status" = 0 ] || fail "status after Escape on the title: $status; stderr: $(cat "$work/err")"
  ;;
closed_on_the_title)
  # The window's close request (here the quit signal) ends the game at once, even on the title.
  start_game
  kill -TERM $game_pid
  wait_exit $game_pid 10
  [ "$status" = 0 ] || fail "status after the close request: $status"
  ;;
missing_effect_is_fatal)
  rm Data/Cry.raw
  setsid ./KarvoWorlds >"$work/out" 2>"$work/err" &
  game_pid=$!
  # The fatal box waits for its OK; the game's own window has gone by then.
  find_box
  [ -n "$box" ] || fail "no message box"
  kill -0 $game_pid 2>/dev/null || fail "the game did not wait for the box"
  xdotool windowfocus --sync "$box" 2>/dev/null
  hold_key Return
  wait_exit $game_pid 5
  [ "$status" = 1 ] || fail "status: $status"
  printf 'Fatal error:\nUnable to load Title-Music Data\\Cry.RAW\n' > "$work/expected"
  # The text ends standard error (the sound system may have spoken before it).
  tail -c "$(stat -c %s "$work/expected")" "$work/err" | cmp -s - "$work/expected" ||
    fail "stderr: $(od -c "$work/err" | tail -n 8)"
  ;;
full_screen_and_back)
  # Alt+Enter with no window manager: the window itself covers the screen, then
  # comes back as the 640 x 480 window in the middle.
  ./KarvoWorlds --windowed >"$work/out" 2>"$work/err" &
  game_pid=$!
  win=$(find_window "Karvo DirectX Beta") || fail "no game window"
  xdotool windowfocus --sync "$win" 2>/dev/null
  geometry() { xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'; }
  wait_geometry() {
    for _ in $(seq 50); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
    return 1
  }
  wait_geometry "192 144 640 480" || fail "the window is not 640 x 480 in the middle: $(geometry)"
  xdotool keydown alt keydown Return; sleep 0.1; xdotool keyup Return keyup alt
  wait_geometry "0 0 1024 768" || fail "full screen does not cover the screen: $(geometry)"
  xdotool keydown alt keydown Return; sleep 0.1; xdotool keyup Return keyup alt
  wait_geometry "192 144 640 480" || fail "the window did not come back: $(geometry)"
  kill -TERM $game_pid
  wait_exit $game_pid 10
  [ "$status" = 0 ] || fail "status after the close request: $status"
  ;;
hidden_window_waits)
  # Unmapped, the game waits for its window to show again: it goes on once it
  # is shown, and a close request or F12 still ends it while it is hidden.
  unmapped() { xwininfo -id "$win" 2>/dev/null | grep -q 'IsUnMapped'; }
  hide() {
    xdotool windowunmap "$win"
    for _ in $(seq 50); do unmapped && return 0; sleep 0.1; done
    return 1
  }
  start_game
  hide || fail "the window did not unmap"
  sleep 1
  xdotool windowmap "$win"
  xdotool windowfocus --sync "$win" 2>/dev/null
  wait_for_keys || fail "the title did not go on once shown again: $(cat "$work/err")"
  hide || fail "the window did not unmap again"
  # The keyboard's focus went with the window: F12 is sent to it directly.
  xdotool key --window "$win" F12
  wait_exit $game_pid 10
  [ "$status" = 0 ] || fail "status after F12 while hidden: $status; stderr: $(tail -n 3 "$work/err")"

  setsid ./KarvoWorlds >"$work/out" 2>"$work/err" &
  game_pid=$!
  win=$(find_window "Karvo DirectX Beta") || fail "no game window the second time"
  xdotool windowfocus --sync "$win" 2>/dev/null
  wait_for_keys || fail "the title never read the keys the second time: $(cat "$work/err")"
  hide || fail "the window did not unmap the second time"
  kill -TERM $game_pid
  wait_exit $game_pid 10
  [ "$status" = 0 ] || fail "status after the close request while hidden: $status"
  ;;
manipulated_table_box_ends_on_sigterm)
  # Found before the game window opens: the box still comes, and a SIGTERM
  # while it waits ends the game at once with the fatal status.
  printf 'NOT A TABLE\r\n1\r\n1\r\n1\r\n' > KarvoWorlds.hi
  setsid ./KarvoWorlds >"$work/out" 2>"$work/err" &
  game_pid=$!
  find_box || fail "no message box: $(cat "$work/err")"
  kill -TERM $game_pid
  wait_exit $game_pid 3
  [ "$status" = 1 ] || fail "status after SIGTERM during the box: $status"
  grep -q 'manipulated!$' "$work/err" || fail "stderr: $(od -c "$work/err" | tail -n 8)"
  ;;
paused_by_key_and_by_focus)
  # Seven seconds paused in a stage, by P and by another window taking the
  # focus (the stage stays paused when it comes back, until P): none of it
  # counts as steps.
  start_game --windowed
  record_a_game
  t0=$(now)
  sleep 1
  hold_key p
  sleep 3
  hold_key p
  sleep 1
  xmessage -geometry +0+0 "another window" &
  other=$!
  other_win=$(find_window "xmessage") || fail "no other window"
  xdotool windowfocus --sync "$other_win" 2>/dev/null
  sleep 2
  xdotool windowfocus --sync "$win" 2>/dev/null
  sleep 2
  wait_for_keys || fail "no screenshot of the paused stage"
  [ "$("$screen_text" DUMP.TGA 136 62 6)" = PAUSED ] || fail "the stage does not show PAUSED: $("$screen_text" DUMP.TGA 136 62 6)"
  hold_key p
  sleep 1
  hold_key Escape
  elapsed=$(seconds_since "$t0")
  kill $other 2>/dev/null
  wait_for_keys || fail "no title after Escape"
  steps=$(recorded_steps)
  # Without the pauses the stage would have taken about elapsed x 85 steps.
  awk -v s="$steps" -v e="$elapsed" 'BEGIN { exit !(s > 1.5 * 85 && s < (e - 5.5) * 85) }' ||
    fail "$steps steps in $elapsed s with 7 s paused"
  echo "steps: $steps in $elapsed s, 7 s of it paused"
  end_game
  ;;
rebound_jump_plays_stage_1)
  # Jump on Z instead of Up: stage 1's solution played with Z in the real
  # window reaches the exit (at half speed, so the key times hold under load),
  # and the next stage begins.
  # A press sent late by a loaded machine may still miss a jump: then the game
  # goes back to the title and a new one plays the plan again, three at most.
  printf 'jump = Z\n' > KarvoWorlds.cfg
  start_game --windowed --speed 50
  for attempt in 1 2 3; do
    record_a_game
    play_demo_keys "$source_dir/assets/solutions/stage01.dmo" z 42.5
    sleep 3
    hold_key space
    stage=$(hud_stage)
    echo "game $attempt: stage $stage on the HUD"
    [ "$stage" = 2 ] && break
    hold_key Escape
    wait_for_keys || fail "no title after Escape"
  done
  [ "$stage" = 2 ] || fail "stage 2 did not follow; stderr: $(cat "$work/err")"
  "$replay" --stage 1 --demo RECORD.DMO --no-draw | tee "$work/replayed" | grep -q "\"result\":1" ||
    fail "the recorded run does not reach the exit"
  # The arrow no longer jumps: it is not in the recorded keys.
  od -An -v -tu1 -j2 -w4 RECORD.DMO | awk '$3 >= 128 { up++ } END { exit !(up > 0) }' || fail "no jump recorded"
  end_game
  ;;
mute_silences_everything)
  # M: the title music stops at once and comes back on the second M.
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw
  start_game --windowed
  silent_from() { tail -c +"$1" "$work/audio.raw" | head -c "$2" | tr -d '\0' | wc -c; }
  sleep 1
  before=$(stat -c %s "$work/audio.raw")
  [ "$(silent_from $((before - 44100)) 44100)" -gt 0 ] || fail "no music before M"
  hold_key m
  sleep 0.5
  from=$(stat -c %s "$work/audio.raw")
  sleep 1
  [ "$(silent_from "$from" 88200)" = 0 ] || fail "sound after M"
  hold_key m
  sleep 0.5
  from=$(stat -c %s "$work/audio.raw")
  sleep 1
  [ "$(silent_from "$from" 88200)" -gt 0 ] || fail "no sound after the second M"
  end_game
  ;;
half_speed_in_the_window)
  # --speed 50: 42.5 steps a second by the game's own count.
  start_game --windowed --speed 50
  record_a_game
  t0=$(now)
  sleep 10
  hold_key Escape
  elapsed=$(seconds_since "$t0")
  wait_for_keys || fail "no title after Escape"
  steps=$(recorded_steps)
  rate=$(awk -v s="$steps" -v e="$elapsed" 'BEGIN { printf "%.1f", s / e }')
  echo "steps a second at 50 %: $rate ($steps in $elapsed s)"
  awk -v r="$rate" 'BEGIN { exit !(r > 38 && r < 45) }' || fail "$rate steps a second at 50 %"
  end_game
  ;;
practice_of_stage_12)
  # --practice 12: stage 12 at once; Escape goes to the title, not the hall of fame.
  setsid ./KarvoWorlds --windowed --practice 12 >"$work/out" 2>"$work/err" &
  game_pid=$!
  win=$(find_window "Karvo DirectX Beta") || fail "no game window"
  xdotool windowfocus --sync "$win" 2>/dev/null
  [ "$(hud_stage)" = 12 ] || fail "not stage 12: $(cat "$work/err")"
  hold_key Escape
  sleep 1
  wait_for_keys || fail "no title after leaving the practice"
  [ "$("$screen_text" DUMP.TGA 204 18 5 | tr -d ' ')" != 12 ] || fail "still in the stage"
  end_game
  ;;
display_refused_at_the_second_look)
  # The display answers the game's first look and refuses the window's own
  # connection: SDL would fall back to its offscreen driver and the game would
  # wait, windowless, for ever. It must end with the no-display message and 1.
  flaky=$((display + 1))
  while [ -e /tmp/.X11-unix/X$flaky ] || [ -e /tmp/.X$flaky-lock ]; do flaky=$((flaky + 1)); done
  python3 "$(dirname "$0")/flaky_display.py" "$display" "$flaky" >"$work/flaky" 2>&1 &
  flaky_pid=$!
  for _ in $(seq 100); do grep -q ready "$work/flaky" && break; sleep 0.1; done
  DISPLAY=:$flaky setsid ./KarvoWorlds >"$work/out" 2>"$work/err" &
  game_pid=$!
  wait_exit $game_pid 20
  kill "$flaky_pid" 2>/dev/null
  grep -q refused "$work/flaky" || fail "the display refused nothing: $(cat "$work/flaky")"
  [ "$status" = 1 ] || fail "status with the display gone at the second look: $status"
  grep -q "no display to show the game on" "$work/err" || fail "stderr: $(cat "$work/err")"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "ok: $case_name"
