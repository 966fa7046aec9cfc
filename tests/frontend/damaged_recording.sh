#!/bin/bash
# damaged_recording.sh KARVO_REPLAY GAME_DIR: U on the title with a RECORD.DMO
# that cannot be played (a stage of 0 or 20 and more, no world, a key byte
# that is neither up nor down, one byte): the title says so and the game goes
# on to quit with Escape, each time within a minute. Once a bad stage byte
# left "LOADING..." on screen with a core busy for good.
set -u
replay=$1
game_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
printf '5 -\n40 U\n200 -\n5 Escape\n20 -\n5 Escape\n' >"$work/keys"
mkdir -p "$work/game"
ln -s "$game_dir/Data" "$work/game/Data"
cases=('\000\000\000\000\000\200' '\000\024\000\000\000\200' '\003\377' '\011\001' '\000\001\000\102\000\000' '\000')
for bytes in "${cases[@]}"; do
  printf "$bytes" >"$work/game/RECORD.DMO"
  timeout 60 "$replay" --flow --game-dir "$work/game" --keys "$work/keys" --max-frames 5000 >"$work/out.json" 2>"$work/err"
  status=$?
  [ "$status" = 124 ] && fail "RECORD.DMO '$bytes': the game froze"
  [ "$status" = 0 ] || fail "RECORD.DMO '$bytes': status $status: $(tail -n 3 "$work/err")"
  grep -q '"end":"quit"' "$work/out.json" || fail "RECORD.DMO '$bytes': $(head -c 300 "$work/out.json")"
  grep -q '"modules":\["Data\\\\TITLE.XM"\]' "$work/out.json" || fail "RECORD.DMO '$bytes' was played: $(head -c 300 "$work/out.json")"
done
echo "ok: ${#cases[@]} damaged recordings refused"
