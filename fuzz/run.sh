#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for a few seconds over its
# committed seeds: the demo company's tables and tables and indexes of each kind our writers
# make, small enough that the fuzzer's mutations reach their records and pages. New inputs go
# to build-fuzz/fuzz-corpus/, a crashing input to build-fuzz/fuzz-findings/<target>/ (then the
# script fails).
# Usage: fuzz/run.sh [seconds per target, default 10] [target...]
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
segundos=${1:-10}
shift || true
alvos=("$@")
[ ${#alvos[@]} -gt 0 ] || alvos=(dbf cdx ini respostas)
build=${VARNELO_FUZZ_BUILD:-$raiz/build-fuzz}

# clang and its libFuzzer runtime serve only this script, so the test machines go without them.
if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-dev >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "clang++ ou libclang-rt-dev não encontrados: instale-os (apt-get install clang libclang-rt-dev)" >&2
    exit 2
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang libclang-rt-dev ||
    { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang libclang-rt-dev; }
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNELO_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" -j"${VARNELO_FUZZ_JOBS:-3}" --target "${alvos[@]/#/fuzz_}"

for alvo in "${alvos[@]}"; do
  corpus="$build/fuzz-corpus/$alvo"
  achados="$build/fuzz-findings/$alvo"
  mkdir -p "$corpus" "$achados"
  echo "== fuzz_$alvo: ${segundos}s"
  # The INI texts start also from the event files the tests read, kept where they are.
  sementes=("$raiz/fuzz/seeds/$alvo")
  [ "$alvo" != ini ] || sementes+=("$raiz/tests/fixtures/esocial")
  "$build/fuzz/fuzz_$alvo" -max_total_time="$segundos" -print_final_stats=1 \
    -artifact_prefix="$achados/" "$corpus" "${sementes[@]}"
done
