#!/bin/sh
# The whole test suite (every solution and demo included) under AddressSanitizer,
# UndefinedBehaviorSanitizer and the leak checker. It uses the clang tree of
# scripts/fuzz.sh, so the fuzz harnesses share its objects. Left out: building
# and linting the Debian package (packaging tools, none of the game's code runs).
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
build=${KARVO_FUZZ_BUILD:-$root/build-fuzz}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKARVO_FUZZ=ON -DKARVO_WERROR="${KARVO_WERROR:-OFF}" ${KARVO_CMAKE_FLAGS:-} >/dev/null
scripts/timed.sh "sanitizer build" cmake --build "$build" -j"$(nproc)"
# Children started by the tests (the game under Xvfb, KarvoSetup's game) inherit these.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=86:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0
cd "$build"
"$root/scripts/timed.sh" "sanitizer tests" ctest --output-on-failure -j"$(nproc)" --timeout 1500 -E '^install_debian_package'
