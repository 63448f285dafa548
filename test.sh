#!/usr/bin/env bash
# Builds Corvane and runs every test. Installs missing Debian packages first.
# The ctest tests labelled "web" build the core's WebAssembly module
# (web/core/build.sh), test it in node against the native corvane-batch and,
# once web/package.json is there, install, build and test the web page
# (npm ci, npm test in web/, with its browser tests in Chromium and Firefox).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
export QT_QPA_PLATFORM=offscreen
cd build
# The tests run side by side, each in a process and folder of its own. The web
# tests are a chain (module build, node test, page tests) of some 25 s that
# runs alongside the rest; four jobs finish all the others within it, so more
# would only load the machine. CTEST_PARALLEL_LEVEL sets another number.
jobs="${CTEST_PARALLEL_LEVEL:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"
ctest --output-on-failure -j "$jobs"
