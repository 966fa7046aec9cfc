#!/bin/sh
# Runs every fuzz harness of tests/fuzz for SECONDS each (default 60), as many
# at once as there are cores, from its corpus: the committed cases in tests/fuzz/corpus/NAME, the
# sources in assets/ and the generated Data/, and the seeds the harness makes
# itself. Prints the cases run per harness; a crash, leak or hang fails the run
# and leaves the input in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
# KARVO_FUZZ_RUNS=N also ends each harness after N cases, whichever comes first.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
root=$(pwd)
build=${KARVO_FUZZ_BUILD:-$root/build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKARVO_FUZZ=ON ${KARVO_CMAKE_FLAGS:-}
fi
# KARVO_FUZZ_DATA: a Data/ folder already generated (by any build) to seed from.
if [ -n "${KARVO_FUZZ_DATA:-}" ]; then
  cmake --build "$build" -j"$(nproc)" --target karvo_fuzzers
  data=$KARVO_FUZZ_DATA
else
  cmake --build "$build" -j"$(nproc)" --target karvo_fuzzers karvo_data
  data=$build/game/Data
fi
harnesses=${*:-"psid settings highscores picture sample module level_block demo level_source notation sfx"}

# Where each harness's seeds come from, beside its committed corpus.
seeds_of() {
  case $1 in
    psid) echo "$data"/*.sid ;;
    picture) echo "$data"/Wolken*.tga "$data"/GameOver.tga ;;
    sample) echo "$data"/*.raw ;;
    module) echo "$data"/TITLE.XM "$data"/JAZZ.XM ;;
    demo) echo "$root"/assets/demos/*.dmo ;;
    level_source) echo "$root"/assets/levels/*.txt ;;
    notation) echo "$root"/assets/music/*.song ;;
    sfx) echo "$root"/assets/sounds/*.sfx ;;
  esac
}

# The longest input worth trying: a full-screen picture, a large module, a level block.
max_len_of() {
  case $1 in
    picture) echo 160000 ;;
    module) echo 262144 ;;
    psid) echo 66000 ;;
    level_block) echo 20000 ;;
    *) echo 65536 ;;
  esac
}

mkdir -p "$build/findings"
rm -f "$build"/findings/*.summary

# One harness: its seeds, then SECONDS of fuzzing; its summary line goes to
# findings/NAME.summary and its status is the finding.
fuzz_one() {
  name=$1
  work=$build/corpus/$name
  mkdir -p "$work"
  # Seeds, copied once into the working corpus.
  for seed in $(seeds_of "$name"); do
    [ -f "$seed" ] && cp -n "$seed" "$work/" || true
  done
  KARVO_FUZZ_SEEDS=$work "$build/tests/fuzz/${name}_fuzz" -runs=0 "$work" >/dev/null 2>&1 || true
  dict=""
  [ -f "$root/tests/fuzz/$name.dict" ] && dict="-dict=$root/tests/fuzz/$name.dict"
  log=$build/findings/$name.log
  echo "== $name: ${seconds} s"
  status=0
  if LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp \
     nice -n 10 "$build/tests/fuzz/${name}_fuzz" $dict -max_total_time="$seconds" ${KARVO_FUZZ_RUNS:+-runs=$KARVO_FUZZ_RUNS} -timeout=20 -rss_limit_mb=3072 \
       -max_len="$(max_len_of "$name")" -print_final_stats=1 -artifact_prefix="$build/findings/$name-" \
       "$work" "$root/tests/fuzz/corpus/$name" >"$log" 2>&1; then
    result=clean
  else
    result="FOUND (see $log)"
    status=1
    tail -40 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "   $name: ${runs:-?} cases, $result"
  printf '%-14s %10s  %s\n' "$name" "${runs:-?}" "$result" > "$build/findings/$name.summary"
  return $status
}

# Each harness is one process on one core: they run in as many lanes as there
# are cores (KARVO_FUZZ_LANES), each harness still for its whole SECONDS.
lanes=${KARVO_FUZZ_LANES:-$(nproc)}
i=0
pids=""
set -- $harnesses
while [ $i -lt "$lanes" ] && [ $i -lt $# ]; do
  (
    failed=0
    n=0
    for name in $harnesses; do
      [ $((n % lanes)) -eq $i ] && { fuzz_one "$name" || failed=1; }
      n=$((n + 1))
    done
    exit $failed
  ) &
  pids="$pids $!"
  i=$((i + 1))
done
failed=0
for pid in $pids; do
  wait "$pid" || failed=1
done
echo
echo "harness         cases run  result"
for name in $harnesses; do
  cat "$build/findings/$name.summary" 2>/dev/null || printf '%-14s %10s  %s\n' "$name" "?" "not run"
done
exit $failed
