#!/bin/bash
# hall_of_fame_race.sh KARVO_REPLAY GAME_DIR [ROUNDS]: two players, one game
# folder. Two whole games headless (karvo-replay --flow) start together from
# the same table, play all nineteen stages and enter the hall of fame within
# moments of each other; the saved table must hold both entries, every round.
set -u
replay=$1
game_dir=$(cd "$2" && pwd)
rounds=${3:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The chord, 1, then End, Space and Return until the hall of fame is done.
# The second player waits a little in stage 1, so its time bonus (and score) differs.
keys() {
  echo "5 -"
  echo "3 K+V+W"
  echo "3 -"
  echo "3 1"
  [ "$1" = second ] && echo "300 -"
  for _ in $(seq 200); do
    echo "5 End"
    echo "10 -"
    echo "5 Space"
    echo "10 -"
    echo "5 Return"
    echo "10 -"
  done
  echo "5 Escape"
  echo "20 -"
  echo "5 Escape"
}
keys first >"$work/first.keys"
keys second >"$work/second.keys"

folder=$work/game
mkdir -p "$folder"
ln -s "$game_dir/Data" "$folder/Data"
for round in $(seq "$rounds"); do
  rm -f "$folder/KarvoWorlds.hi"
  for who in first second; do
    "$replay" --flow --game-dir "$folder" --keys "$work/$who.keys" --max-frames 100000 \
      >"$work/$who.json" 2>"$work/$who.err" &
  done
  wait %1 || fail "round $round: the first game ended with $?: $(tail -n 3 "$work/first.err")"
  wait %2 || fail "round $round: the second game ended with $?: $(tail -n 3 "$work/second.err")"
  [ -s "$folder/KarvoWorlds.hi" ] || fail "round $round: no table saved"
  # Entries are four lines: name, score, level, check value; ours are the level-20 ones.
  scores=$(tr -d '\r' <"$folder/KarvoWorlds.hi" | awk 'NR % 4 == 2 { score = $0 } NR % 4 == 3 && $0 == 20 { print score }' | sort -u)
  count=$(echo "$scores" | grep -c .)
  [ "$count" = 2 ] || fail "round $round: $count of the two entries saved (scores: $(echo $scores))"
  leftover=$(find "$folder" -maxdepth 1 -name '*.tmp*')
  [ -z "$leftover" ] || fail "round $round: temporary files left: $leftover"
done
echo "ok: both entries kept in $rounds of $rounds rounds"
