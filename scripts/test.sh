#!/bin/sh
# Builds everything and runs every test, then the checked jobs of
# scripts/checked.sh: the suite under ASan+UBSan, each fuzz harness for a
# minute and the threaded tests under ThreadSanitizer (KARVO_CHECKED=0 leaves
# them out, for a quick run by hand). The web build and its tests in Chromium
# come after the native build (KARVO_WEB=0 leaves them out).
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVO_WERROR="${KARVO_WERROR:-OFF}" $launcher
scripts/timed.sh "build" cmake --build build -j"$(nproc)"
web=${KARVO_WEB:-1}
failed=""
if [ "$web" != 0 ]; then
  scripts/timed.sh "web build" env KARVO_JOBS="$(nproc)" sh scripts/web.sh --build || failed="$failed web-build"
  # The attract loop only watches the page for minutes: it runs beside the
  # native tests, from its own folder (its own ctest log).
  (cd build/tests/web && ../../../scripts/timed.sh "web tests beside" ctest --output-on-failure -L web_beside) \
    > build/web-beside.log 2>&1 &
  beside=$!
fi
# The native tests; the web tests (labels web, web_beside) have their own runs.
(cd build && ../scripts/timed.sh "tests" ctest --output-on-failure -j"$(nproc)" -LE '^web') || failed="$failed tests"
if [ "$web" != 0 ]; then
  # One at a time, on a quiet processor: the speed check and the real-key play need it.
  (cd build && ../scripts/timed.sh "web tests" ctest --output-on-failure -L '^web$') || failed="$failed web-tests"
  wait "$beside" || failed="$failed web-tests-beside"
  cat build/web-beside.log
fi
if [ -n "$failed" ]; then
  echo "failed:$failed"
  exit 1
fi
if [ "${KARVO_CHECKED:-1}" != 0 ]; then
  scripts/checked.sh
fi
