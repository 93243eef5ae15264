#!/usr/bin/env bash
# The crash-report facility as another project takes it: installs it from the
# Windows build into a fresh prefix, builds examples/outside against that
# prefix alone (find_package and one call), runs the program under Wine in a
# folder of its own and checks its one report names outside_crash.cpp and the
# line of its throw. Runs inside scripts/wine-session.sh.
#   crash_outside_test.sh BUILD_DIR SOURCE_DIR ARCH WORK_DIR
set -euo pipefail
build=$1 root=$2 arch=$3 work=$4
rm -rf "$work"
mkdir -p "$work/run"

step() {  # LOG COMMAND...: runs a step, showing its output only when it fails
  local log=$1
  shift
  "$@" >"$work/$log" 2>&1 || { cat "$work/$log"; echo "crash_outside_test: $* failed" >&2; exit 1; }
}
step install.log cmake --install "$build" --prefix "$work/prefix"
step configure.log cmake -S "$root/examples/outside" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw.cmake" -DBRENVIK_WINDOWS_ARCH="$arch" \
  -DBrenvikCrash_DIR="$work/prefix/lib/cmake/BrenvikCrash"
step build.log cmake --build "$work/build"

cp "$work/build/outside_crash.exe" "$work/run/"
status=0
"$root/scripts/wine-exec.sh" "$work/run/outside_crash.exe" >"$work/run.log" 2>&1 || status=$?
log="$work/run/outside_crash.clog"
[[ -f "$log" ]] || { cat "$work/run.log"; echo "crash_outside_test: no report (exit code $status)" >&2; exit 1; }

line=$(grep -n 'throw ' "$root/examples/outside/outside_crash.cpp" | grep -v '^[0-9]*: *//' | head -n 1 | cut -d: -f1)
reports=$(grep -a -c '^Crashlog ' "$log" || true)
if [[ $status -ne 1 || $reports -ne 1 ]] ||
  ! grep -a -q -E "\|outside_crash\.exe\|outside_crash\.cpp *\|[^|]*\|[^|]*\|$line *\|" "$log"; then
  cat "$log"
  echo "crash_outside_test: expected exit code 1 and one report naming outside_crash.cpp line $line;" \
    "got exit code $status and $reports reports" >&2
  exit 1
fi
echo "outside_crash.exe: one report naming outside_crash.cpp line $line"
