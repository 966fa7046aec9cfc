#!/bin/sh
# The sound and C64 tests under ThreadSanitizer: the SID's 20 ms thread and the
# audio thread against the mixer and the game.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
build=${KARVO_TSAN_BUILD:-$root/build-tsan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKARVO_TSAN=ON -DKARVO_WERROR="${KARVO_WERROR:-OFF}" ${KARVO_CMAKE_FLAGS:-} >/dev/null
scripts/timed.sh "thread sanitizer build" cmake --build "$build" -j"$(nproc)" --target c64_tests sound_test
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:exitcode=88
status=0
for test in tests/c64/c64_tests tests/sound/sound_test; do
  (cd "$build/$(dirname "$test")" && "$root/scripts/timed.sh" "$test under ThreadSanitizer" "./$(basename "$test")") ||
    status=1
done
exit $status
