#!/usr/bin/env bash
# The developer programs and benchmarks as command-line tools:
#   programs_test.sh NAME=PATH...
# -h and --help print the usage to stdout and exit 0, writing nothing; an unknown option exits 2
# with the error on stderr; nothing that looks like an option is taken as a file; dump3dm says
# why a read failed. Each program runs in an empty folder, which must stay empty.
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/cwd"
failures=0
rc=0

fail() {
  printf 'FAIL: %s: %s\n  exit status %s\n  stdout (start): %s\n  stderr: %s\n' "$name" "$1" "$rc" \
    "$(head -c 400 "$work/out")" "$(head -c 400 "$work/err")"
  failures=$((failures + 1))
}

run() {
  (cd "$work/cwd" && "$program" "$@" >"$work/out" 2>"$work/err")
  rc=$?
}

nothing_written() { [ -z "$(ls -A "$work/cwd")" ]; }

declare -A path
for pair in "$@"; do
  name=${pair%%=*}
  program=${pair#*=}
  path[$name]=$program
  for help in --help -h; do
    run "$help"
    [ "$rc" -eq 0 ] && head -n 1 "$work/out" | grep -q "^usage: $name" && [ ! -s "$work/err" ] &&
      nothing_written || fail "$help prints the usage to stdout, exits 0 and writes nothing"
  done
  run --no-such-option
  [ "$rc" -eq 2 ] && grep -q 'no-such-option' "$work/err" && [ ! -s "$work/out" ] && nothing_written ||
    fail "an unknown option exits 2 with the error on stderr"
  rm -rf "$work/cwd"/* "$work/cwd"/.[!.]*
done

if [ -n "${path[hostsim]:-}" ]; then
  name=hostsim program=${path[hostsim]}
  run --help
  grep -q 'file-dialog "PATH"' "$work/out" && grep -q '^  dialog ID' "$work/out" ||
    fail "--help describes the answers script"
fi

if [ -n "${path[make_demo_model]:-}" ]; then
  name=make_demo_model program=${path[make_demo_model]}
  run --help out.3dm
  [ "$rc" -eq 0 ] && nothing_written || fail "--help with a file name writes nothing"
  run -- -model.3dm
  [ "$rc" -eq 0 ] && [ -s "$work/cwd/-model.3dm" ] || fail "-- ends the options"
  # A write that fails says why, for the open and for the writes.
  run "$work/no-such-folder/x.3dm"
  [ "$rc" -eq 1 ] &&
    grep -qx "make_demo_model: cannot write $work/no-such-folder/x.3dm: No such file or directory" \
      "$work/err" || fail "a folder that does not exist: the reason, exit 1"
  if [ -w /dev/full ]; then
    run /dev/full
    [ "$rc" -eq 1 ] && grep -qx 'make_demo_model: cannot write /dev/full: No space left on device' \
      "$work/err" || fail "a full device: the reason, exit 1"
  fi
fi

if [ -n "${path[dump3dm]:-}" ]; then
  name=dump3dm program=${path[dump3dm]}
  run -- no-such.3dm
  [ "$rc" -eq 1 ] && grep -q '"readOk": false' "$work/out" &&
    grep -q '"error": "cannot open the file: No such file or directory"' "$work/out" &&
    grep -q '^dump3dm: no-such.3dm: cannot open the file' "$work/err" ||
    fail "a file that does not open: readOk false, the reason in the JSON and on stderr, exit 1"
  echo "not a model" >"$work/cwd/-text.3dm"
  run -- -text.3dm
  [ "$rc" -eq 1 ] && grep -q '"readOk": false' "$work/out" &&
    grep -q '"error": "not a 3DM file"' "$work/out" &&
    grep -qx 'dump3dm: -text.3dm: not a 3DM file' "$work/err" ||
    fail "a file that is no model: the reason in the JSON and on stderr, exit 1"
  printf '3D Geometry File Format       50' >"$work/cwd/v5.3dm"
  run v5.3dm
  [ "$rc" -eq 1 ] &&
    grep -qx 'dump3dm: v5.3dm: archive version 5 is not one this toolkit reads (1 to 3)' "$work/err" ||
    fail "a version 5 file: the version and the versions read, exit 1"
  run -text.3dm
  [ "$rc" -eq 2 ] && [ ! -s "$work/out" ] || fail "an option is never taken as a file name"
  if [ -n "${path[make_demo_model]:-}" ]; then
    "${path[make_demo_model]}" "$work/demo.3dm"
    run "$work/demo.3dm"
    [ "$rc" -eq 0 ] && grep -q '"readOk": true' "$work/out" && ! grep -q '"error"' "$work/out" &&
      [ ! -s "$work/err" ] || fail "a model that reads: readOk true, no error, exit 0"
    if [ -w /dev/full ]; then
      (cd "$work/cwd" && "$program" "$work/demo.3dm" >/dev/full 2>"$work/err")
      rc=$?
      [ "$rc" -eq 1 ] && grep -qx 'dump3dm: cannot write the output: No space left on device' \
        "$work/err" || fail "an output that cannot be written: the reason, exit 1"
    fi
  fi
fi

exit $((failures > 0))
