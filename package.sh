#!/usr/bin/env bash
# Installs what is missing, builds the game (Release, without tests or
# benchmarks) and makes the Debian package brikkamo_<version>_amd64.deb here.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build package
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBRIKKAMO_TESTS=OFF -DBRIKKAMO_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target Brikkamo
rm -rf build-release/package
cpack --config build-release/CPackConfig.cmake -B "$PWD/build-release/package"
deb=$(ls build-release/package/brikkamo_*.deb)
mv -f "$deb" .
echo "Made ${deb##*/}: install it with  sudo apt install ./${deb##*/}"
