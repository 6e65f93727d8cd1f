#!/usr/bin/env bash
# Installs what Tessavine X needs, builds the application (and the programs and files it
# ships, nothing else: no tests, no benchmarks) in build-run/ and starts it. The tests have
# their own tree (build/, scripts/test.sh), so neither command rebuilds the other's.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAVINE_SANITIZE=OFF \
    -DTESSAVINE_BUILD_TESTS=OFF -DTESSAVINE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-run
exec "build-run/Tessavine X.app/Contents/MacOS/Tessavine X" "$@"
