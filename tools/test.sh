#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a
# normal build (unit, scene and e2e tests, then the gfx tests under Xvfb) and
# once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/setup-deps.sh"
jobs="$(nproc)"

run_suite() {
  local build="$1"
  # Headless tests first, then the ones that need a display.
  ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE gfx
  if ctest --test-dir "$build" -N -L gfx | grep -q "Total Tests: [1-9]"; then
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
      ctest --test-dir "$build" --output-on-failure -L gfx
  fi
}

echo "== build"
cmake -S "$here" -B "$here/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build/test" -j "$jobs"
echo "== tests"
run_suite "$here/build/test"

echo "== sanitizer build"
cmake -S "$here" -B "$here/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRAWLER_SANITIZE=ON \
  -DBRAWLER_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build "$here/build/asan" -j "$jobs"
echo "== tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0" \
  run_suite "$here/build/asan"

echo "== headless run"
"$here/build/test/src/app/brawler" --headless --scene Level1 --frames 300
