#!/usr/bin/env bash
# Draws the main dialog of wendax, as it looks with a few results, into
# docs/screenshot.png: the program draws itself under Qt's offscreen
# platform, so no display is needed. The build directory can be chosen with
# WENDAX_BUILD_DIR (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${WENDAX_BUILD_DIR:-build/release}"
scripts/install-deps.sh
cmake --preset release -B "$build_dir" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target wendax-screenshot

mkdir -p docs
QT_QPA_PLATFORM=offscreen "$build_dir/src/ui/wendax-screenshot" docs/screenshot.png
echo "wrote docs/screenshot.png"
