#!/bin/sh
# Fails, naming each place, when a C++ file that git tracks is not as clang-format would write it.
# Run from the top of the source tree: format_check.sh GIT CLANG_FORMAT
set -eu
list=$(mktemp)
trap 'rm -f "$list"' EXIT
"$1" ls-files -z '*.cpp' '*.h' >"$list"
if [ ! -s "$list" ]; then
    echo "git lists no C++ files here" >&2
    exit 1
fi
xargs -0 "$2" --dry-run --Werror <"$list"
