#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what clang-format makes of it, or when a source
# writes a text literal with QStringLiteral, and names the files.
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
status=0
# One clang-format run for all files; its warnings name each file that differs.
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1 >/dev/null) || true
if [ -n "$report" ]; then
    printf 'Not formatted (run clang-format -i on them):\n'
    printf '%s\n' "$report" | grep -E '^[^ ].*: (error|warning):' | cut -d: -f1 | sort -u | sed 's/^/  /'
    status=1
fi
# Sources write text literals as u"…"_s after "using namespace Qt::StringLiterals;". Headers
# keep QStringLiteral (a using-directive there would reach every includer), and so does a
# text that a macro gives, as QStringLiteral(MACRO).
mapfile -t sources < <(printf '%s\n' "${files[@]}" | grep '\.cpp$' || true)
literals=""
if [ "${#sources[@]}" -gt 0 ]; then
    literals=$(grep -nE 'QStringLiteral\(\s*(u8|u|U|L)?R?"' -- "${sources[@]}" || true)
fi
if [ -n "$literals" ]; then
    printf 'QStringLiteral with a literal in a source (write u"..."_s):\n'
    printf '%s\n' "$literals" | sed 's/^/  /'
    status=1
fi
if [ "$status" -eq 0 ]; then
    echo "${#files[@]} files formatted"
fi
exit "$status"
