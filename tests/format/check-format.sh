#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what clang-format makes of it, and names the files.
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# One clang-format run for all files; its warnings name each file that differs.
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1 >/dev/null) || true
if [ -n "$report" ]; then
    printf 'Not formatted (run clang-format -i on them):\n'
    printf '%s\n' "$report" | grep -E '^[^ ].*: (error|warning):' | cut -d: -f1 | sort -u | sed 's/^/  /'
    exit 1
fi
echo "${#files[@]} files formatted"
