#!/usr/bin/env bash
# Builds a second tree with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test that executes our code in it: a memory error, undefined behaviour or leak fails the run.
# The tree is built at -O1 with line tables only as debug information: the checks are the
# same, reports still name files and lines, and the build takes half the time. Each test
# binary runs in a few processes: started once per test, the sanitized binaries spent more
# time starting than testing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNELO_ASAN=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DVARNELO_TEST_SHARDS=ON
# One compile more than there are cores keeps them busy while another waits on the disk.
cmake --build build-asan -j "$(($(nproc) + 1))"
# The normal tree's test times, where it has run: ctest then starts the longest tests first.
custos=Testing/Temporary/CTestCostData.txt
if [ -f "build/$custos" ] && [ ! -f "build-asan/$custos" ]; then
  mkdir -p "build-asan/$(dirname "$custos")"
  cp "build/$custos" "build-asan/$custos"
fi
supressoes="$(pwd)/scripts/lsan-suppressions.txt"
cd build-asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$supressoes"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Twice as many tests at once as there are cores, as in the normal tree.
# build_tests only runs the compiler over the headers, with the same flags in both trees:
# nothing of ours executes there for the sanitizers to watch, and the normal tree checks it.
# A hung test is cut at 20 minutes. The shards run side by side, so each takes about as long
# as the whole run: 13 minutes on a loaded machine, and more shards do not shorten it.
ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 1200 -E '^(Cabecalhos|build_tests)\.'
