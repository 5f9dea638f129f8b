#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each on its seed corpus for a while.
#   fuzz/run.sh [seconds] [target...]     (default 300 seconds each, every target)
# New inputs go to a scratch corpus build-fuzz/corpus/<target>; crashes to
# build-fuzz/artifacts/<target>/. Copy a crash input into fuzz/crashes/<target>/
# when the fault is mended: the replay tests keep it from coming back.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=$root/build-fuzz
seconds=${1:-300}
shift || true
all=(scheme settings champions midi musicscheme smtp soundfont)
targets=("${@:-${all[@]}}")

# Longest input worth trying per target (a scheme needs room for its pictures).
declare -A max_len=([scheme]=8192 [settings]=1024 [champions]=2048 [midi]=4096 [musicscheme]=2048 [smtp]=4096 [soundfont]=2048)

cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DBRIKKAMO_FUZZ=ON -DBRIKKAMO_TESTS=OFF -DBRIKKAMO_BENCH=OFF -DBRIKKAMO_SANITIZE=OFF >/dev/null
cmake --build "$out" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
# The settings and music scheme targets write a file per input: keep it off the disk.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

failed=()
for t in "${targets[@]}"; do
  [[ -n ${max_len[$t]:-} ]] || { echo "no fuzz target $t" >&2; exit 2; }
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t"
  echo "== $t: $seconds s"
  if ! "$out/fuzz/fuzz_$t" "$out/corpus/$t" "$here/corpus/$t" \
      -max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$out/artifacts/$t/" -print_final_stats=1; then
    failed+=("$t")
  fi
done
if ((${#failed[@]})); then
  echo "faults found by: ${failed[*]} (inputs in $out/artifacts/)" >&2
  exit 1
fi
