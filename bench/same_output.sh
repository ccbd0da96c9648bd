#!/usr/bin/env bash
# Checks that this build's wendax-cli prints byte for byte what another one
# prints (say, a build of an earlier commit, before a change meant only to
# make it faster), at every thread count:
#
#   bench/same_output.sh BASELINE_CLI [CLI]
#
# CLI defaults to build/bench/src/cli/wendax-cli. The searches: the four
# search texts of bench/run.sh and one of 120 bytes (the start of
# bench/long_search_text.txt, past the pattern size the scorer's tables
# hold) over the kernel tree (bench/corpus/linux, or its fs/ with --quick)
# with -a at thresholds 50 and 20, in TSV and JSON; and the fuzzers' seed
# inputs and regressions (fuzz/), odd files every one, with every line
# listed (-t -1) and at 20. Each output's md5 from the baseline on one
# thread is compared with this build's on 1, 2, 3, 8 and all threads.
# Prints one line per search and exits 1 at the first difference.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
if [[ ${1:-} == --quick ]]; then
  quick=1
  shift
fi
baseline=${1:?usage: bench/same_output.sh [--quick] BASELINE_CLI [CLI]}
cli=${2:-build/bench/src/cli/wendax-cli}
kernel=bench/corpus/linux
((quick)) && kernel=bench/corpus/linux/fs
[[ -d $kernel ]] || { echo "no kernel tree at $kernel (see bench/run.sh)" >&2; exit 2; }

long_text=$(head -c 120 bench/long_search_text.txt)
texts=("hello world" "return" "could not allocate memory for the buffer" "memroy alocation failed" "$long_text")
threads=(1 2 3 8 "$(nproc)")

# The md5 of one run's output followed by its exit status (0 or 1: hits
# or none), which must agree too.
digest() {
  local sum
  sum=$( { "$@" 2>/dev/null && echo "exit 0" || echo "exit $?"; } | md5sum)
  echo "${sum%% *}"
}

failures=0
compare() {  # label, then the arguments after -jN
  local label=$1
  shift
  local want got n
  want=$(digest "$baseline" -j1 "$@")
  for n in "${threads[@]}"; do
    got=$(digest "$cli" -j"$n" "$@")
    if [[ $got != "$want" ]]; then
      echo "DIFFERENT: $label at -j$n: $got, baseline $want"
      failures=1
      return
    fi
  done
  echo "same: $label ($want)"
}

for text in "${texts[@]}"; do
  short=${text:0:40}
  ((${#text} > 40)) && short="${#text}-byte text"
  compare "kernel '$short' -t 50" -a "$text" "$kernel"
  compare "kernel '$short' -t 20" -a -t 20 "$text" "$kernel"
  compare "kernel '$short' --json" -a --json "$text" "$kernel"
  compare "fuzz '$short' -t -1" -a --binary -t -1 "$text" fuzz
  compare "fuzz '$short' -t 20" -a --binary -t 20 "$text" fuzz
done
exit "$failures"
