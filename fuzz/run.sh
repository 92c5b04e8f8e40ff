#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for a few seconds over its
# committed seeds. New inputs go to build-fuzz/fuzz-corpus/, a crashing input to
# build-fuzz/fuzz-findings/<target>/ (then the script fails).
# Usage: fuzz/run.sh [seconds per target, default 10] [target...]
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
segundos=${1:-10}
shift || true
alvos=("$@")
[ ${#alvos[@]} -gt 0 ] || alvos=(dbf cdx ini respostas)
build=${VARNELO_FUZZ_BUILD:-$raiz/build-fuzz}

if ! command -v clang++ >/dev/null; then
  echo "clang++ não encontrado: instale as dependências (scripts/install-deps.sh)" >&2
  exit 2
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
  "$build/fuzz/fuzz_$alvo" -max_total_time="$segundos" -print_final_stats=1 \
    -artifact_prefix="$achados/" "$corpus" "$raiz/fuzz/seeds/$alvo"
done
