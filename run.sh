#!/usr/bin/env bash
# Builds Corvane (Release) and starts it. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
if [ -x build/src/app/corvane ]; then
  exec build/src/app/corvane "$@"
else
  exec build/src/app/corvane-batch "$@"
fi
