#!/bin/bash
# save_faults.sh MODE KARVO_REPLAY GAME_DIR: a whole game headless (karvo-replay
# --flow) in a game folder that takes no write: MODE read_only (a read-only
# folder) or full_disk (a full file system). On the title a screenshot, a
# recorded game through all nineteen stages, a name in the hall of fame, quit.
# Each save fails with a line on stderr, the old files stay as they were, no
# temporary file is left, and the game plays on to its normal end.
# Status 77 (skipped) where this machine can make neither fault.
set -u
mode=$1
replay=$2
game_dir=$(cd "$3" && pwd)

# Root writes through permissions: as root the faults are mounts, made in a
# mount namespace of this test's own that ends with it.
if [ "$(id -u)" = 0 ] && [ -z "${KARVO_SAVE_FAULTS_NS:-}" ]; then
  KARVO_SAVE_FAULTS_NS=1 exec unshare -m --propagation private bash "$0" "$@"
  echo "SKIP: no mount namespace of our own"
  exit 77
fi
if [ "$mode" = full_disk ] && [ "$(id -u)" != 0 ]; then
  echo "SKIP: a full file system can only be mounted as root"
  exit 77
fi

work=$(mktemp -d)
folder=$work/game
cleanup() {
  [ "$(id -u)" = 0 ] && umount -l "$folder" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The keys: a screenshot on the title, the hidden chord, R to record, 1 to
# start; then End (the chord's stage end), Space (past the tally) and Return
# (the name, then the notice) over and over until the hall of fame is done;
# Escape on the title at last.
keys=$work/keys
{
  echo "5 -"
  echo "3 KpMultiply"
  echo "3 -"
  echo "3 K+V+W"
  echo "3 -"
  echo "3 R"
  echo "3 -"
  echo "3 1"
  for _ in $(seq 200); do
    echo "5 End"
    echo "10 -"
    echo "5 Space"
    echo "10 -"
    echo "5 Return"
    echo "10 -"
  done
  for _ in $(seq 3); do
    echo "5 Escape"
    echo "20 -"
  done
} >"$keys"

# The control: in a folder that takes writes the same keys save all three files.
mkdir -p "$work/control"
ln -s "$game_dir/Data" "$work/control/Data"
"$replay" --flow --game-dir "$work/control" --keys "$keys" --max-frames 100000 >"$work/control.json" 2>"$work/control.err" ||
  fail "the control run ended with $?: $(tail -n 3 "$work/control.err")"
grep -q '"end":"quit"' "$work/control.json" || fail "the control run did not end on the title: $(head -c 300 "$work/control.json")"
for f in KarvoWorlds.hi RECORD.DMO DUMP.TGA; do
  [ -s "$work/control/$f" ] || fail "the control run saved no $f: the keys never reach that save"
done

# The old files: a real table (the control's), a demo and a screenshot of their own.
mkdir -p "$folder"
if [ "$mode" = full_disk ]; then
  mount -t tmpfs -o size=512k karvo-full "$folder" || { echo "SKIP: cannot mount a small file system"; exit 77; }
fi
ln -s "$game_dir/Data" "$folder/Data"
cp "$work/control/KarvoWorlds.hi" "$folder/KarvoWorlds.hi"
printf '\003\001old demo' >"$folder/RECORD.DMO"
printf 'old screenshot' >"$folder/DUMP.TGA"
mkdir -p "$work/old"
cp "$folder/KarvoWorlds.hi" "$folder/RECORD.DMO" "$folder/DUMP.TGA" "$work/old/"

case $mode in
read_only)
  if [ "$(id -u)" = 0 ]; then
    mount --bind "$folder" "$folder" && mount -o remount,bind,ro "$folder" ||
      { echo "SKIP: cannot bind the folder read-only"; exit 77; }
  else
    chmod a-w "$folder"
  fi
  touch "$folder/probe" 2>/dev/null && fail "the folder still takes writes"
  ;;
full_disk)
  # Filled to the last byte: every new file's first byte finds no room.
  dd if=/dev/zero of="$folder/filler" bs=4k 2>/dev/null
  dd if=/dev/zero of="$folder/filler" bs=1 oflag=append conv=notrunc 2>/dev/null
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac

"$replay" --flow --game-dir "$folder" --keys "$keys" --max-frames 100000 >"$work/out.json" 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "status $status: $(tail -n 5 "$work/err")"
grep -q '"end":"quit"' "$work/out.json" || fail "the game did not play on to its end: $(head -c 300 "$work/out.json")"
# The entry stands in the table the player sees, though the file could not take it.
cmp -s <(grep -o '"highscores":.*' "$work/out.json") <(grep -o '"highscores":.*' "$work/control.json") &&
  fail "the new entry is not in the table shown"

for line in "The screenshot could not be saved: " "The demo could not be saved: " "Highscore not saved: "; do
  grep -q "^$line" "$work/err" || fail "no line '$line...' on stderr: $(cat "$work/err")"
done
case $mode in
read_only) reason='(Read-only file system|Permission denied)$' ;;
full_disk) reason='No space left on device$' ;;
esac
bad=$(grep -E "could not be saved|not saved" "$work/err" | grep -Ev "$reason")
[ -z "$bad" ] || fail "a save failed for another reason: $bad"
# A held key is read every frame: its failure is told once, not once a frame.
[ "$(grep -c '^The screenshot could not be saved' "$work/err")" = 1 ] ||
  fail "the screenshot's failure told $(grep -c '^The screenshot could not be saved' "$work/err") times"

for f in KarvoWorlds.hi RECORD.DMO DUMP.TGA; do
  cmp -s "$folder/$f" "$work/old/$f" || fail "$f was changed"
done
leftover=$(find "$folder" -maxdepth 1 -name '*.tmp*')
[ -z "$leftover" ] || fail "temporary files left: $leftover"
echo "ok: $mode"
