#!/usr/bin/env bash
# Times wendax-cli against `wc -l` and the fuzzy-search peers (agrep from
# glimpse, tre-agrep, ugrep -Z, fzf --filter) on a reproducible corpus, in
# one hyperfine session on a warm page cache, and writes the table of MB/s
# and ratios to bench/RESULTS.md; then bench/dialog.sh adds the dialog's
# figures beside wendax-cli's on the same corpus.
#
#   bench/run.sh           the full benchmark: a corpus of about 1.5 GiB
#                          (20,000 files under 1,000 directories, 1 GiB in
#                          all, plus one 500 MiB file), some 15 minutes
#   bench/run.sh --quick   1/32 of the corpus, one search text, in under a
#                          minute; the table goes to build/bench-quick/RESULTS.md
#
# The corpus is made once by bench/make_corpus (fixed seed, words from
# Debian's wamerican) under bench/corpus/, which git ignores. Missing tools
# are installed with apt-get. Every search lists hits at wendax-cli's
# default threshold of 50; the peers get the same search text with up to
# two errors (agrep -2, tre-agrep -2, ugrep -Z2) and ignore case like
# wendax-cli, fzf as its smart case does for lower-case text. Output goes
# through a pipe, so that no tool can stop early on seeing /dev/null.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=full
[[ ${1:-} == --quick ]] && mode=quick

cores=$(nproc)
if [[ $mode == full ]]; then
  scale=1
  corpus=bench/corpus/full
  results=bench/RESULTS.md
  runs=3
  patterns=("hello world" "search" "configuration file not found")
else
  scale=32
  corpus=bench/corpus/quick
  results=build/bench-quick/RESULTS.md
  runs=2
  patterns=("hello world")
fi
slow_pattern="hello world"  # the only text the slowest peers are timed with

# Tools: the peers and hyperfine from Debian, when missing.
source bench/prepare.sh
bench_install hyperfine:hyperfine fzf:fzf ugrep:ugrep agrep:glimpse tre-agrep:tre-agrep \
  /usr/share/dict/american-english:wamerican
bench_build
cli=build/bench/src/cli/wendax-cli
bench_corpus "$corpus" "$scale"
list=$corpus/files.list
files=$(wc -l <"$list")
bytes=$(xargs -a "$list" cat | wc -c)
echo "== corpus: $files files, $bytes bytes; warming the page cache"
xargs -a "$list" cat >/dev/null

per_process=$(((files + cores - 1) / cores))
q() { printf '%q' "$1"; }

# name|command lines, in the table's order.
commands=(
  "wc -l (1 process)|xargs -a $list wc -l"
  "wc -l (xargs -P $cores)|xargs -a $list -P $cores -n $per_process wc -l"
)
for pattern in "${patterns[@]}"; do
  for jobs in 1 2 "$cores"; do
    commands+=("wendax-cli -j$jobs '$pattern'|$cli -j$jobs $(q "$pattern") $corpus/tree $corpus/big")
  done
  commands+=(
    "agrep -2 '$pattern'|xargs -a $list agrep -i -2 $(q "$pattern")"
    "ugrep -Z2 -J1 '$pattern'|ugrep -i -Z2 -J1 -r $(q "$pattern") $corpus/tree $corpus/big"
    "ugrep -Z2 -J$cores '$pattern'|ugrep -i -Z2 -J$cores -r $(q "$pattern") $corpus/tree $corpus/big"
    "fzf --filter -j$cores '$pattern'|xargs -a $list cat | fzf --filter $(q "$pattern")"
  )
  if [[ $pattern == "$slow_pattern" ]]; then
    commands+=(
      "fzf --filter -j1 '$pattern'|xargs -a $list cat | GOMAXPROCS=1 fzf --filter $(q "$pattern")"
      "tre-agrep -2 '$pattern'|xargs -a $list tre-agrep -i -2 $(q "$pattern")"
    )
  fi
done

args=()
for entry in "${commands[@]}"; do args+=(-n "${entry%%|*}" "${entry#*|}"); done
out=$(dirname "$results")
mkdir -p "$out" build/bench-run
csv=build/bench-run/times.csv
echo "== timing ${#commands[@]} commands, $runs runs each"
hyperfine --style basic --ignore-failure --output=pipe --runs "$runs" --export-csv "$csv" "${args[@]}"

# Peak resident memory of wendax-cli on all cores, on this corpus.
rss_kib=$( { /usr/bin/time -f %M "$cli" -j"$cores" "${patterns[0]}" "$corpus/tree" "$corpus/big" >/dev/null; } 2>&1 | tail -1)

# The table: MB/s (10^6 bytes a second, by the mean time) and the ratio to
# wc -l in one process and with all cores.
table=$(awk -F, -v bytes="$bytes" '
  NR == 1 { next }
  {
    name = $1; gsub(/^"|"$/, "", name)
    mean[NR] = $2; names[NR] = name; n = NR
    if (name ~ /^wc -l \(1/) wc1 = $2
    if (name ~ /^wc -l \(xargs/) wcp = $2
  }
  END {
    print "| command | mean s | MB/s | x wc -l (1 process) | x wc -l (all cores) |"
    print "|---|---:|---:|---:|---:|"
    for (i = 2; i <= n; ++i)
      printf "| `%s` | %.3f | %.0f | %.2f | %.2f |\n", names[i], mean[i], bytes / mean[i] / 1e6, wc1 / mean[i], wcp / mean[i]
  }' "$csv")

# Sections of their own further down the file (made by other scripts, such
# as bench/setup_scaling.sh) are kept.
kept=""
[[ -f $results ]] && kept=$(sed -n '/^## /,$p' "$results")

{
  echo "# Benchmark results"
  echo
  echo "Made by \`bench/run.sh${1:+ $1}\` on $(date -u +%Y-%m-%d): $cores cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')),"
  echo "corpus of $files files, $bytes bytes, warm page cache, $runs runs each (hyperfine)."
  echo "MB/s is the corpus's bytes over the mean time; the ratios are to \`wc -l\` over the same files in the same run."
  echo "wendax-cli lists the lines scoring above 50 (its default threshold); peak resident memory of"
  echo "\`wendax-cli -j$cores\` on this corpus: $((rss_kib / 1024)) MiB."
  echo
  echo "$table"
  if [[ -n $kept ]]; then
    echo
    echo "$kept"
  fi
} >"$results"
cat "$results"
echo "== written to $results"

# The dialog beside wendax-cli, on the same corpus: its section follows.
bench/dialog.sh ${1:+"$1"}
