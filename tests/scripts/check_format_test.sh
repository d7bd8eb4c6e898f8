#!/usr/bin/env bash
# scripts/check-format on a small tree of its own (a copy of the script and the root
# .clang-format in a fresh git repository):
#   check_format_test.sh SOURCE_DIR
# formatted files pass (0, nothing printed); the files that differ are listed once each, names
# with spaces included, and untracked files are checked too (1); a clang-format that is missing
# is named (2) and one that fails without a finding is reported as such (2).
set -uo pipefail
src=$1
format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$format" >/dev/null || ! command -v git >/dev/null; then
  echo "skipped: $format or git is missing"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree/scripts" "$tree/src"
cp "$src/scripts/check-format" "$tree/scripts/"
cp "$src/.clang-format" "$tree/"
failures=0
rc=0

fail() {
  printf 'FAIL: %s\n  exit status %s\n  stdout: %s\n  stderr: %s\n' "$1" "$rc" "$(cat "$work/out")" \
    "$(cat "$work/err")"
  failures=$((failures + 1))
}

run() {
  "$tree/scripts/check-format" >"$work/out" 2>"$work/err"
  rc=$?
}

printf 'int f() {\n  return 1;\n}\n' >"$tree/src/good.cpp"
(cd "$tree" && git init -q && git add -A)
run
[ "$rc" -eq 0 ] && [ ! -s "$work/out" ] || fail "formatted files pass"

printf 'int  g( ) { return 2; }\nint   h;\n' >"$tree/src/bad one.cpp"
printf '#pragma once\nint  k;\n' >"$tree/src/bad.h" # untracked
(cd "$tree" && git add "src/bad one.cpp")
run
[ "$rc" -eq 1 ] && [ "$(sort "$work/out")" = "$(printf 'src/bad one.cpp\nsrc/bad.h')" ] ||
  fail "the files that differ are listed once each"

CLANG_FORMAT=no-such-clang-format run
[ "$rc" -eq 2 ] && grep -q 'no-such-clang-format not found' "$work/err" && [ ! -s "$work/out" ] ||
  fail "a missing clang-format is named"

CLANG_FORMAT=false run
[ "$rc" -eq 2 ] && grep -q 'could not check' "$work/err" && [ ! -s "$work/out" ] ||
  fail "a clang-format that fails without a finding is no list of files"

exit $((failures > 0))
