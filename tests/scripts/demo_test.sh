#!/usr/bin/env bash
# scripts/demo as a user runs it, on the build folder ctest runs in (nothing is built here):
#   demo_test.sh SOURCE_DIR BUILD_DIR command_line
#     awkward file names reach the file dialog byte for byte and import; a missing file, a
#     folder and an unreadable file are named before anything is built; a file that is no
#     model stops before the summary line (exit 1); --help, -h, unknown options, --.
#   demo_test.sh SOURCE_DIR BUILD_DIR ignored_objects DATA_DIR
#     a file whose import ignores objects (with "Failure [...]" lines) ends with exit 0.
set -uo pipefail
src=$1
build=$2
mode=$3
demo=$src/scripts/demo
export BVK_BUILD_DIR=$build BVK_DEMO_NO_BUILD=1
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
failures=0

fail() {
  printf 'FAIL: %s\n' "$1"
  printf '  exit status %s\n  stdout (start): %s\n  stderr: %s\n' "$rc" "$(head -c 600 "$work/out")" \
    "$(cat "$work/err")"
  failures=$((failures + 1))
}

# run DIR ARG...: runs the demo in DIR; sets rc, output in $work/out and $work/err.
run() {
  local dir=$1
  shift
  (cd "$dir" && "$demo" "$@" >"$work/out" 2>"$work/err")
  rc=$?
}

# The file dialog's answer as the transcript writes it: quoted, with \ " LF CR TAB escaped.
dialog_answer() {
  local p=$1
  p=${p//\\/\\\\}
  p=${p//\"/\\\"}
  p=${p//$'\n'/\\n}
  p=${p//$'\r'/\\r}
  p=${p//$'\t'/\\t}
  printf -- '-> "%s"' "$p"
}

summary() { grep '^Successfully imported ' "$work/out"; }

if [ "$mode" = ignored_objects ]; then
  model=$4/fixtures/v2/block.3dm
  if [ ! -f "$model" ]; then
    echo "skipped: $model is absent (shared test data)"
    exit 77
  fi
  # Its block references name no definition: each prints a failure and is counted as ignored.
  run "$work" "$model"
  grep -q '^Failure \[' "$work/out" && summary | grep -q 'were ignored' && [ "$rc" -eq 0 ] ||
    fail "a finished import with ignored objects exits 0"
  exit $((failures > 0))
fi

mkdir "$work/files"
cp "$build/demo/demo.3dm" "$work/files/plain.3dm"
run "$work/files" plain.3dm
expected=$(summary)
[ "$rc" -eq 0 ] && [ -n "$expected" ] || fail "the bundled model imports under a plain name"

names=(
  'a "quoted" name.3dm'
  'back\slash\n.3dm'
  '$HOME ${HOME} $(id) `id`.3dm'
  'two  spaces and a tab	.3dm'
  'ñandú Straße 模型.3dm'
  $'a new\nline.3dm'
  "it's.3dm"
)
for name in "${names[@]}"; do
  cp "$build/demo/demo.3dm" "$work/files/$name"
  run "$work/files" "$name"
  [ "$rc" -eq 0 ] && [ "$(summary)" = "$expected" ] &&
    grep -qF -- "$(dialog_answer "$work/files/$name")" "$work/out" ||
    fail "relative name [$name] reaches the file dialog as it is and imports"
done
# All of them in one absolute path, through a folder of the same kind.
dir=$work/files/'"q" \ $HOME ñ'$'\n'
mkdir "$dir"
cp "$build/demo/demo.3dm" "$dir/${names[0]}"
run / "$dir/${names[0]}"
[ "$rc" -eq 0 ] && grep -qF -- "$(dialog_answer "$dir/${names[0]}")" "$work/out" ||
  fail "an absolute path reaches the file dialog as it is"

# A name that starts with a dash is a file after "--", an unknown option before it.
cp "$build/demo/demo.3dm" "$work/files/-dash.3dm"
run "$work/files" -- -dash.3dm
[ "$rc" -eq 0 ] && [ "$(summary)" = "$expected" ] || fail "-- ends the options"
run "$work/files" -dash.3dm
[ "$rc" -eq 2 ] && grep -q 'unknown option -dash.3dm' "$work/err" && [ ! -s "$work/out" ] ||
  fail "an unknown option is a usage error"

run "$work/files" --explode-meshes plain.3dm
[ "$rc" -eq 0 ] && grep -q 'check 201 "Explode meshes" = 1' "$work/out" ||
  fail "a switch reaches the options dialog"

for help in --help -h; do
  run "$work" "$help" no-such.3dm
  [ "$rc" -eq 0 ] && head -n 1 "$work/out" | grep -q '^usage: scripts/demo' && [ ! -s "$work/err" ] ||
    fail "$help prints the usage to stdout and exits 0"
done
run "$work" a.3dm b.3dm
[ "$rc" -eq 2 ] && grep -q 'one file only' "$work/err" || fail "two files are a usage error"

# Named before anything is built: an empty build folder stays empty.
mkdir "$work/empty-build" "$work/folder.3dm"
: >"$work/locked.3dm"
chmod 000 "$work/locked.3dm"
cases=("no such.3dm|no such file" "folder.3dm|a folder")
# root reads any file, whatever its mode
[ -r "$work/locked.3dm" ] || cases+=("locked.3dm|cannot be read")
for c in "${cases[@]}"; do
  file=${c%%|*}
  why=${c#*|}
  (cd "$work" && BVK_DEMO_NO_BUILD=0 BVK_BUILD_DIR=$work/empty-build "$demo" "$file" >"$work/out" 2>"$work/err")
  rc=$?
  [ "$rc" -eq 1 ] && grep -qF "$file: $why" "$work/err" && [ -z "$(ls -A "$work/empty-build")" ] ||
    fail "[$file] is named ($why) before anything is built"
done

# A file that is no model: the command stops before its summary line.
echo "not a model" >"$work/files/text.3dm"
run "$work/files" text.3dm
[ "$rc" -eq 1 ] && grep -q '^Failure \[Unable to read file\]' "$work/out" &&
  grep -q 'stopped before its summary line' "$work/err" ||
  fail "a file the library cannot read exits 1"

exit $((failures > 0))
