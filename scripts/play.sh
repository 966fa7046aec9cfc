#!/bin/sh
# Builds the game and starts it from its game folder.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cd build/game && exec ./KarvoWorlds
