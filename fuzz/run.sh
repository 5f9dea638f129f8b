#!/usr/bin/env bash
# Builds the scheme reader's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it on the seed corpus.
#   fuzz/run.sh [seconds]     (default 300)
# New inputs go to a scratch corpus in build-fuzz/; crashes to build-fuzz/artifacts/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=$root/build-fuzz
seconds=${1:-300}
mkdir -p "$out/corpus" "$out/artifacts"

clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" $(pkg-config --cflags Qt6Gui) \
  "$here/SchemeReaderFuzz.cpp" \
  "$root/render/BricksScheme.cpp" "$root/files/WholeFile.cpp" "$root/render/Jpeg.cpp" "$root/render/StreamBytes.cpp" \
  $(pkg-config --libs Qt6Gui) -ljpeg \
  -o "$out/fuzz_scheme"

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
"$out/fuzz_scheme" "$out/corpus" "$here/corpus/scheme" \
  -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/artifacts/" -print_final_stats=1
