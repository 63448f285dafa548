#!/usr/bin/env bash
# Builds Corvane (Release) and starts it. Installs missing Debian packages first.
#   ./run.sh          the window
#   ./run.sh --web    builds the core's WebAssembly module and the web page
#                     (web/dist/) and serves it on 127.0.0.1, printing the
#                     address (PORT=8080 by default)
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
if [ "${1:-}" = "--web" ]; then
  bash web/core/build.sh
  cd web
  if [ -f package-lock.json ]; then npm ci --no-audit --no-fund; else npm install --no-audit --no-fund; fi
  npm run build
  exec npm run --silent serve
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
if [ -x build/src/app/corvane ]; then
  exec build/src/app/corvane "$@"
else
  exec build/src/app/corvane-batch "$@"
fi
