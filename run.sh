#!/usr/bin/env bash
# Installs what is missing, builds the game (Release), stages its folder and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBRIKKAMO_TESTS=OFF -DBRIKKAMO_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target stage
exec build-release/stage/Brikkamo
