#!/usr/bin/env bash
# Installs what Tessavine X needs, builds it with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/ (the test tree; scripts/run.sh has its own), and runs
# every test. UI tests save their screenshots to build/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAVINE_SANITIZE=ON >/dev/null
cmake --build build

# detect_stack_use_after_return: a function's locals read after it has returned (a deduced
# QStringBuilder that names a temporary of the function) are reported, not read as garbage.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd build
status=0
# Every test but the browser tests runs once: a fault there never hides behind a retry.
ctest --output-on-failure --parallel "$(nproc)" --label-exclude '^e2e$' "$@" || status=$?
# The end-to-end tests drive a real browser on a virtual display, where a loaded machine can
# upset one run; one of them fails only when it fails twice in a row.
ctest --output-on-failure --parallel "$(nproc)" --label-regex '^e2e$' --repeat until-pass:2 "$@" || status=$?
exit "$status"
