#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
# With VARNELO_CI=1 (as .ci/run sets it) the build keeps line tables only as debug
# information: a fresh tree builds far faster, and a failure still names files and lines.
# Each test binary then runs in a few processes rather than one process per test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The benchmarks are built with the rest, so that a change breaking one fails; they run by hand.
opcoes=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNELO_BENCH=ON)
if [ -n "${VARNELO_CI:-}" ]; then
  opcoes+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DVARNELO_TEST_SHARDS=ON)
fi
cmake -S . -B build "${opcoes[@]}"
# One compile more than there are cores keeps them busy while another waits on the disk.
cmake --build build -j "$(($(nproc) + 1))"
cd build
# Many tests spend their time waiting on servers, child processes and time-outs: twice as many
# run at once as there are cores (the timing tests leave room for four times the load).
ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 600
