#!/bin/sh
# Builds the game, KarvoSetup and the data, and starts the game from its game folder.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target KarvoWorlds KarvoSetup karvo_data
cd build/game && exec ./KarvoWorlds "$@"
