#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking
# Wendax use. Does nothing (and needs no network) when they are all present.
set -euo pipefail

packages=(
  # build, and the check of the sources' format
  build-essential cmake ninja-build pkg-config clang-format-14
  # the dialog, and the translation of its platform texts (lupdate, lrelease)
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-tools-dev qt6-l10n-tools
  # wendax-cli: git's ignore rules (--ignore-vcs), JSON lines (--merge), and
  # the directory bash completions go to
  libgit2-dev nlohmann-json3-dev bash-completion
  # the index of searched files: its catalogue (SQLite) and posting lists
  # (Roaring bitmaps)
  libsqlite3-dev libroaring-dev
  # tests
  googletest libgtest-dev
  # wendax-cli's tests: real repositories, JSON readers, GNU parallel for
  # sharded runs, the shells its completions are typed at, and vim reading
  # --vimgrep's places
  git jq python3 perl parallel zsh fish vim
  # the files wendax-cli's globs, types and depths choose, checked against
  # those rg --files lists
  ripgrep
  # driving the real dialog in the end-to-end test, and reading its window
  # over the accessibility bus
  xvfb xauth xdotool dbus at-spi2-core python3-gi
  # fuzzing: clang's libFuzzer and sanitizer runtimes, llvm-symbolizer for traces
  clang libclang-rt-14-dev llvm-14
  # the Debian package, its manual page, the checks of its desktop files, and
  # Debian's checks of the package (lintian) and of its hardening
  # (hardening-check from devscripts)
  dpkg-dev file help2man man-db desktop-file-utils appstream lintian devscripts
  # benchmarks
  libbenchmark-dev hyperfine wamerican
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
