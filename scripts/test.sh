#!/bin/sh
# Builds everything and runs every test.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVO_WERROR="${KARVO_WERROR:-OFF}"
cmake --build build -j"$(nproc)"
cd build && ctest --output-on-failure -j"$(nproc)"
