#!/usr/bin/env bash
# Builds the scorer's libFuzzer target with clang++ (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs it.
#
#   fuzz/run.sh [SECONDS]    default 60; the corpus is kept in build/fuzz/corpus
#
# Any disagreement between the fast and the plain scorer aborts with the
# input saved as build/fuzz/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
out=build/fuzz
mkdir -p "$out/corpus"

if ! command -v clang++ >/dev/null; then
  echo "fuzz/run.sh: clang++ is needed for libFuzzer" >&2
  exit 2
fi

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -Wall -Wextra -Werror -Isrc \
  fuzz/scorer_fuzz.cpp src/match/fuzzy_matcher.cpp src/match/window_scorer.cpp \
  -o "$out/scorer_fuzz"

# A few seeds: worked examples of the scorer, one per input.
seed() { printf '%b' "$2" > "$out/corpus/seed-$1"; }
seed hello '\x05\x80hello\nHello World\nhelp\nyellow\nhallo\nh e l l o'
seed world '\x0b\x60hello world\nworld, hello\nhello\nHello, wonderful world'
seed blanks '\x08\x20ab cdefg\nab cd\nb cde\n\tx\n x'

"$out/scorer_fuzz" -max_total_time="$seconds" -max_len=4096 -artifact_prefix="$out/" "$out/corpus"
