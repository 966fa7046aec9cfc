#!/bin/sh
# Builds everything and runs every test, then the checked jobs of
# scripts/checked.sh: the suite under ASan+UBSan, each fuzz harness for a
# minute and the threaded tests under ThreadSanitizer (KARVO_CHECKED=0 leaves
# them out, for a quick run by hand).
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVO_WERROR="${KARVO_WERROR:-OFF}" $launcher
scripts/timed.sh "build" cmake --build build -j"$(nproc)"
(cd build && ../scripts/timed.sh "tests" ctest --output-on-failure -j"$(nproc)")
if [ "${KARVO_CHECKED:-1}" != 0 ]; then
  scripts/checked.sh
fi
