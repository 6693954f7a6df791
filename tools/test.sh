#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test: the unit, scene and e2e
# tests, then the gfx tests under Xvfb, then a headless run of the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/setup-deps.sh"
jobs="$(nproc)"
build="$here/build/test"

launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

echo "== build (sanitizers on)"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1" \
  -DBRAWLER_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

# intercept_tls_get_addr=0: with it on, LeakSanitizer's tracer can read a garbage
# dynamic-TLS range of the dlopened GL driver at exit and crash (signal 11) after
# the test has passed; the leak check itself stays on.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0"

echo "== unit, scene and e2e tests"
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE "gfx|soak"

if ctest --test-dir "$build" -N -L gfx | grep -q "Total Tests: [1-9]"; then
  echo "== gfx tests under Xvfb"
  # Screenshots of every screen that the gfx tests take are kept here (CI's artefacts).
  export BRAWLER_SCREENSHOT_DIR="$build/screenshots"
  rm -rf "$BRAWLER_SCREENSHOT_DIR" && mkdir -p "$BRAWLER_SCREENSHOT_DIR"
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
    ctest --test-dir "$build" --output-on-failure -j "$jobs" -L gfx
fi

echo "== headless run"
"$build/src/app/brawler" --headless --scene Level1 --frames 300
