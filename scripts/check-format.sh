#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what clang-format makes of it. Version 16,
# the first of Debian's to insert the braces of one-statement bodies (InsertBraces).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.hpp' '*.cpp' '*.cc')
((${#files[@]})) || exit 0
clang-format-16 --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} files checked"
