#!/usr/bin/env bash
# The format check over a small tree: a text literal in QStringLiteral fails a source and is
# named with its line, while a header, a macro's text and u"..."_s pass; a tree without one
# passes.
set -euo pipefail
check="$1/tests/format/check-format.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp "$1/.clang-format" "$tree/"
cat >"$tree/Good.cpp" <<'SOURCE'
#include <QString>

using namespace Qt::StringLiterals;

QString version()
{
    return QStringLiteral(TESSAVINE_VERSION) + u"-local"_s;
}
SOURCE
cat >"$tree/Header.h" <<'SOURCE'
#pragma once

#include <QString>

inline QString name()
{
    return QStringLiteral("name");
}
SOURCE

if ! output=$(bash "$check" "$tree" 2>&1); then
    printf 'a tree without a literal in QStringLiteral fails:\n%s\n' "$output"
    exit 1
fi

cat >"$tree/Bad.cpp" <<'SOURCE'
#include <QString>

QString first()
{
    return QStringLiteral("first");
}

QString second()
{
    return QStringLiteral(u"second");
}
SOURCE
if output=$(bash "$check" "$tree" 2>&1); then
    printf 'a literal in QStringLiteral passes:\n%s\n' "$output"
    exit 1
fi
for expected in './Bad.cpp:5:' './Bad.cpp:10:'; do
    if ! grep -qF -- "$expected" <<<"$output"; then
        printf 'the check does not name %s:\n%s\n' "$expected" "$output"
        exit 1
    fi
done
if grep -qE 'Good\.cpp|Header\.h' <<<"$output"; then
    printf 'the check names a file that keeps the convention:\n%s\n' "$output"
    exit 1
fi
echo "a literal in QStringLiteral is named"
