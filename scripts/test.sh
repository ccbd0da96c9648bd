#!/usr/bin/env bash
# Checks that every C++ file is formatted as .clang-format says, runs each
# fuzz target for a short, fixed time (WENDAX_FUZZ_SECONDS, default 30),
# then builds Wendax twice, optimised and under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test in
# both builds (the tests of a search run's threads and of the dialog five
# times over in the optimised one, so that a test that fails by timing
# shows itself); last, the tests of the threads of a search run (the engine's
# parallel and background searches, the dialog's run and stop) under
# ThreadSanitizer. Stops with a non-zero status at the first step that fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "== format"
scripts/check-format.sh

echo "== fuzz targets, ${WENDAX_FUZZ_SECONDS:-30} s each"
fuzz/run.sh "${WENDAX_FUZZ_SECONDS:-30}"

jobs=$(nproc)
for preset in release asan; do
  echo "== $preset: configure, build, test"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --parallel "$jobs"
  ctest --preset "$preset" --parallel "$jobs"
  if [ "$preset" = release ]; then
    echo "== release: the tests of a search run's threads and of the dialog, five times each"
    ctest --preset release-repeat --parallel "$jobs"
  fi
done

echo "== tsan: configure, build and run the tests of a search run's threads"
cmake --preset tsan >/dev/null
cmake --build --preset tsan --parallel "$jobs"
ctest --preset tsan --parallel "$jobs"
