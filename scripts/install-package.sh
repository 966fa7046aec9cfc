#!/bin/sh
# Builds the Debian package of the game and installs it with apt; then
# `karvo-worlds` (or the desktop menu) starts it.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target karvo_install_files
(cd build && cpack -G DEB)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
package=$(ls build/karvo-worlds_*.deb)
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "./$package"
