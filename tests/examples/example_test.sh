#!/usr/bin/env bash
# The example program as a caller meets it:
#   example_test.sh programs PROGRAM...      runs each built example into a folder of its own
#   example_test.sh package CMAKE EXAMPLES BUILD
#                      installs BUILD into a scratch prefix, copies EXAMPLES out of the tree,
#                      configures the copy as a project of its own that finds the package there
#                      and nowhere else, builds and runs it
# Everything is written into one scratch folder, removed on exit.
set -uo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/bvkio_example_XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  printf 'FAIL: %s\n' "$1"
  [ -n "${2:-}" ] && [ -f "$2" ] && tail -n 40 "$2"
  failures=$((failures + 1))
}

# Each program writes and reads every format and says so, in a folder of its own.
run_programs() {
  for program in "$@"; do
    local name out
    name=$(basename "$program")
    out="$work/out-$name"
    mkdir "$out"
    if ! "$program" "$out" >"$work/$name.log" 2>&1; then
      fail "$name did not read every file back" "$work/$name.log"
    elif ! grep -q '^every file read back as written$' "$work/$name.log" ||
      grep -q '^FAIL' "$work/$name.log"; then
      fail "$name: unexpected report" "$work/$name.log"
    fi
    for file in box.3dm box.stl box.obj box.mtl box.sat curves.plt corners.txt path.nc; do
      [ -s "$out/$file" ] || fail "$name wrote no $file"
    done
  done
}

case "${1:-}" in
  programs)
    shift
    run_programs "$@"
    ;;
  package)
    cmake=$2 examples=$3 build=$4
    prefix="$work/prefix"
    if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
      fail "cmake --install" "$work/install.log"
      exit 1
    fi
    # A copy of the example outside the tree, no package registry and no path but the prefix:
    # the package must stand alone.
    cp -R "$examples" "$work/source"
    if ! "$cmake" -S "$work/source" -B "$work/outside" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
      -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF >"$work/configure.log" 2>&1; then
      fail "configuring the example against the installed package" "$work/configure.log"
      exit 1
    fi
    if ! "$cmake" --build "$work/outside" -j 2 >"$work/outside-build.log" 2>&1; then
      fail "building the example against the installed package" "$work/outside-build.log"
      exit 1
    fi
    # The outside build names nothing of the project's folders.
    if grep -rlF -e "$build" -e "$(dirname "$examples")" "$work/outside" \
      --include='*.make' --include='*.txt' --include='*.cmake' >"$work/leaks" 2>/dev/null; then
      fail "the outside build names the project's folders" "$work/leaks"
    fi
    programs=("$work/outside/bvkio_example" "$work/outside/bvkio_example_8bit"
      "$work/outside/bvkio_example_70")
    for program in "${programs[@]}"; do
      ldd "$program" >"$work/ldd.log" 2>&1
      grep -E 'libBVKIO(80U|70)?\.so' "$work/ldd.log" | grep -qv "=> $prefix/" &&
        fail "$(basename "$program") loads a library from outside the prefix" "$work/ldd.log"
    done
    run_programs "${programs[@]}"
    ;;
  *)
    echo "usage: example_test.sh programs PROGRAM... | package CMAKE EXAMPLES BUILD" >&2
    exit 2
    ;;
esac
((failures == 0))
