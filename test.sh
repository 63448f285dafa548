#!/usr/bin/env bash
# Builds Corvane and runs every test. Installs missing Debian packages first.
# The ctest tests labelled "web" build the core's WebAssembly module
# (web/core/build.sh), test it in node against the native corvane-batch and,
# once web/package.json is there, install, build and test the web page
# (npm ci, npm test in web/, with its browser tests in Chromium).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure
