#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go
# to the game (for example --fullscreen, or --headless --scene Level1).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/setup-deps.sh"
build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRAWLER_BUILD_TESTS=OFF -DBRAWLER_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target brawler
exec "$build/src/app/brawler" "$@"
