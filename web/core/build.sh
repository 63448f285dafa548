#!/usr/bin/env bash
# Builds the core's WebAssembly module into web/src/core/generated/
# (corvane-core.mjs, corvane-core.wasm) with emscripten, in build-wasm/.
set -euo pipefail
cd "$(dirname "$0")/../.."
# emscripten's JavaScript optimiser needs acorn from Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=${CORVANE_WASM_BUILD_DIR:-build-wasm}
emcmake cmake -S . -B "$build" -G Ninja -DCORVANE_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target corvane_core_wasm
ls -l web/src/core/generated/corvane-core.mjs web/src/core/generated/corvane-core.wasm
