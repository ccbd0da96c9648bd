#!/usr/bin/env bash
# Builds Wendax and starts it. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target wendax-cli

# Until the dialog is built, show the command-line tool on the sample tree.
exec build/release/src/cli/wendax-cli "$@" -t 40 "hello world" samples
