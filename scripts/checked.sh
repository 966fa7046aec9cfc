#!/bin/sh
# The checked jobs after the normal build and tests: the whole suite under
# ASan+UBSan, every fuzz harness for FUZZ_SECONDS (default 60) from its corpus,
# and the sound and C64 tests under ThreadSanitizer. Each job's time is printed;
# any finding fails the run.
set -e
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
# Two trees of clang objects: ccache keeps them across runs when it is there.
if command -v ccache >/dev/null 2>&1; then
  KARVO_CMAKE_FLAGS="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  export KARVO_CMAKE_FLAGS
fi
job() {
  name=$1
  shift
  start=$(date +%s)
  status=0
  "$@" || status=$?
  echo "== job $name: $(( $(date +%s) - start )) s, status $status"
  return $status
}
job sanitizers scripts/sanitize.sh
job fuzz scripts/fuzz.sh "$seconds"
job threads scripts/tsan.sh
