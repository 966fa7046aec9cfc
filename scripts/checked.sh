#!/bin/sh
# The checked jobs after the normal build and tests: the whole suite under
# ASan+UBSan, every fuzz harness for FUZZ_SECONDS (default 60) from its corpus,
# and the sound and C64 tests under ThreadSanitizer. Each job's time is printed;
# any finding fails the run, after all jobs have had their turn.
set -e
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
# Two trees of clang objects: ccache keeps them across runs when it is there.
if command -v ccache >/dev/null 2>&1; then
  KARVO_CMAKE_FLAGS="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  export KARVO_CMAKE_FLAGS
fi
failed=""
scripts/timed.sh "job sanitizers" scripts/sanitize.sh || failed="$failed sanitizers"
scripts/timed.sh "job fuzz" scripts/fuzz.sh "$seconds" || failed="$failed fuzz"
scripts/timed.sh "job threads" scripts/tsan.sh || failed="$failed threads"
if [ -n "$failed" ]; then
  echo "checked jobs with findings:$failed"
  exit 1
fi
