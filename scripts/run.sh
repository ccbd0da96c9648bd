#!/usr/bin/env bash
# Builds Wendax and starts the dialog. Extra arguments go to the program
# (Qt's own options, such as -platform offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target wendax wendax-cli

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ "$*" != *platform* ]]; then
  echo "No desktop display found: start it under a virtual one with 'xvfb-run scripts/run.sh'." >&2
  echo "The command-line tool needs none: build/release/src/cli/wendax-cli --help" >&2
  exit 1
fi
exec build/release/src/ui/wendax "$@"
