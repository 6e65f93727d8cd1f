#!/usr/bin/env bash
# Installs what Tessavine X needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
exec "build/Tessavine X.app/Contents/MacOS/Tessavine X" "$@"
