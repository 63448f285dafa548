#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Only packages that dpkg-query reports missing are installed, so a second
# run touches no network.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev
  libqcustomplot-dev libcminpack-dev libceres-dev libeigen3-dev libboost-dev
  libcli11-dev nlohmann-json3-dev
  libxlsxwriter-dev libzip-dev libpugixml-dev libgtest-dev libgmock-dev
  googletest libbenchmark-dev python3-openpyxl xvfb xauth xdotool imagemagick
  fonts-dejavu-core
  emscripten chromium firefox-esr
  python3-pybind11 python3-numpy python3-pandas python3-pytest python3-tqdm
  python3-distributed python3-nbclient python3-nbformat python3-ipykernel python3-matplotlib
  munge slurm-wlm)
# The Python module (pybind11 for Debian's python3, numpy and pandas for its
# series and tables; Dask's distributed, nbclient and ipykernel run its
# cluster test and its example notebook).
# munge and slurm-wlm: the cluster test brings up a Slurm of its own on
# 127.0.0.1 from their programs (the packages' own services are not used).
# The browser edition: node and npm (any node 18 or later already there, such
# as one with its own npm, is kept), emscripten for the core's WebAssembly
# module, Chromium and Firefox ESR for the page's tests.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
# One apt step at a time: both take the dpkg lock.
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
