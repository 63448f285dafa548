#!/usr/bin/env bash
# Builds Corvane and runs every test. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure
