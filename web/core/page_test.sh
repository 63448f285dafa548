#!/usr/bin/env bash
# The page's install, build and tests: npm ci and npm test in web/ (the
# page's test script builds the page first). Exits 77 (skipped) while the
# page has no package.json.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f package.json ]; then
  echo "web/package.json not there yet: the page's tests are skipped"
  exit 77
fi
if [ -f package-lock.json ]; then npm ci --no-audit --no-fund; else npm install --no-audit --no-fund; fi
if ! grep -q '"build"' package.json || grep -q '"test": *"npm run build' package.json; then
  npm test
else
  npm run build
  npm test
fi
