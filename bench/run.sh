#!/usr/bin/env bash
# Times wendax-cli on two corpora in one hyperfine session on a warm page
# cache, against the yardsticks of reading the same files at all (a plain
# open/read/close loop, bench/read_loop, on one thread and on several) and of
# literal search (`rg -c -iF`, `grep -r -ciF`), and against the fuzzy-search
# peers (agrep from glimpse, tre-agrep, ugrep -Z, fzf --filter); then
# profiles where wendax-cli's time goes, and writes bench/RESULTS.md; then
# bench/dialog.sh adds the dialog's figures beside wendax-cli's on the
# generated corpus.
#
#   bench/run.sh           the full benchmark (about 30 minutes):
#                          - the Linux kernel's source (Debian's
#                            linux-source-6.1, some 78,000 files, 1.3 GB),
#                            unpacked once into bench/corpus/linux: four
#                            search texts, 1, 2, 4, 8 and all threads;
#                          - a generated corpus of about 1.5 GiB (20,000
#                            files under 1,000 directories, 1 GiB in all,
#                            plus one 500 MiB file), where the peers run
#   bench/run.sh --quick   the kernel's fs/ and 1/32 of the generated corpus,
#                          one search text, in a minute or two; the tables go
#                          to build/bench-quick/RESULTS.md
#
# The generated corpus is made once by bench/make_corpus (fixed seed, words
# from Debian's wamerican) under bench/corpus/, which git ignores. Missing
# tools and the kernel's source are installed with apt-get. Every search
# lists hits at wendax-cli's default threshold of 50 and reads every file as
# text (-a); rg and grep count the lines holding the search text, ignoring
# case; the peers get the same search text with up to two errors (agrep -2,
# tre-agrep -2, ugrep -Z2) and ignore case like wendax-cli, fzf as its smart
# case does for lower-case text. Output goes through a pipe, so that no tool
# can stop early on seeing /dev/null.
#
# The profile counts instructions, which a machine shared with other work
# changes far less than it changes times: with `perf stat` where the kernel
# lets it count them, else with valgrind's callgrind on a sample of the
# kernel tree (fs/ and net/) on one thread. With WENDAX_BASELINE_CLI set to
# another wendax-cli (say, a build of an earlier commit), its counts stand
# beside this build's.
#
# Sections of the results file that this script does not write (made by
# other scripts, such as bench/kernel_goals.sh, which it runs, and
# bench/setup_scaling.sh, or notes written by hand on what the figures
# mean) are kept from one run to the next.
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
  kernel_tree=bench/corpus/linux
  kernel_patterns=("hello world" "return" "could not allocate memory for the buffer" "memroy alocation failed")
else
  scale=32
  corpus=bench/corpus/quick
  results=build/bench-quick/RESULTS.md
  runs=2
  patterns=("hello world")
  kernel_tree=bench/corpus/linux/fs
  kernel_patterns=("hello world" "return")
fi
slow_pattern="hello world"  # the only text the slowest peers are timed with
thread_counts=(1 2 4 8)
((cores > 8)) && thread_counts+=("$cores")

# Tools: the yardsticks, the peers, hyperfine and the kernel's source from
# Debian, when missing.
source bench/prepare.sh
kernel_tarball=$(ls /usr/src/linux-source-*.tar.xz 2>/dev/null | sort -V | tail -1 || true)
kernel_package=()
[[ -d bench/corpus/linux || -n $kernel_tarball ]] || kernel_package=(/usr/src/linux-source-6.1.tar.xz:linux-source-6.1)
bench_install hyperfine:hyperfine rg:ripgrep fzf:fzf ugrep:ugrep agrep:glimpse tre-agrep:tre-agrep \
  valgrind:valgrind /usr/bin/time:time /usr/share/dict/american-english:wamerican "${kernel_package[@]}"
bench_build
cli=build/bench/src/cli/wendax-cli
read_loop=build/bench/bench/read_loop

# The kernel's source, unpacked once.
if [[ ! -d bench/corpus/linux ]]; then
  kernel_tarball=$(ls /usr/src/linux-source-*.tar.xz | sort -V | tail -1)
  echo "== unpacking $kernel_tarball into bench/corpus/linux"
  rm -rf bench/corpus/linux.part
  mkdir -p bench/corpus/linux.part
  tar -xJf "$kernel_tarball" -C bench/corpus/linux.part --strip-components=1
  mv bench/corpus/linux.part bench/corpus/linux
fi

bench_corpus "$corpus" "$scale"
list=$corpus/files.list

work=build/bench-run
mkdir -p "$work"
# The read loop takes names ended by NUL bytes.
tr '\n' '\0' <"$list" >"$work/generated.list0"
# (The trailing '/' follows the tree when it is a symbolic link.)
find "$kernel_tree/" -type f -print0 >"$work/kernel.list0"
files=$(wc -l <"$list")
bytes=$(xargs -a "$list" cat | wc -c)
kernel_files=$(tr -cd '\0' <"$work/kernel.list0" | wc -c)
kernel_bytes=$(xargs -0 -a "$work/kernel.list0" cat | wc -c)
echo "== corpora: $files files, $bytes bytes; $kernel_tree: $kernel_files files, $kernel_bytes bytes; warming the page cache"
xargs -a "$list" cat >/dev/null
xargs -0 -a "$work/kernel.list0" cat >/dev/null

per_process=$(((files + cores - 1) / cores))
q() { printf '%q' "$1"; }

# The commands in the table's order: "corpus;tool;threads;search text" and
# the command line, side by side.
meta=()
commands=()
add() { meta+=("$1"); commands+=("$2"); }

for threads in "${thread_counts[@]}"; do
  add "kernel;read loop;$threads;" "$read_loop -j $threads $work/kernel.list0"
done
for pattern in "${kernel_patterns[@]}"; do
  for threads in "${thread_counts[@]}"; do
    add "kernel;wendax-cli;$threads;$pattern" "$cli -j$threads -a $(q "$pattern") $kernel_tree"
  done
  add "kernel;rg;1;$pattern" "rg -j1 -uuu -c -iF $(q "$pattern") $kernel_tree"
  add "kernel;rg;$cores;$pattern" "rg -j$cores -uuu -c -iF $(q "$pattern") $kernel_tree"
  add "kernel;grep;1;$pattern" "grep -r -c -iF $(q "$pattern") $kernel_tree"
  if [[ $pattern == "$slow_pattern" ]]; then
    add "kernel;agrep -2;1;$pattern" "xargs -0 -a $work/kernel.list0 agrep -i -2 $(q "$pattern")"
    add "kernel;ugrep -Z2;$cores;$pattern" "ugrep -i -Z2 -J$cores -r $(q "$pattern") $kernel_tree"
  fi
done

add "generated;wc -l;1;" "xargs -a $list wc -l"
add "generated;wc -l;$cores;" "xargs -a $list -P $cores -n $per_process wc -l"
add "generated;read loop;1;" "$read_loop -j 1 $work/generated.list0"
add "generated;read loop;$cores;" "$read_loop -j $cores $work/generated.list0"
for pattern in "${patterns[@]}"; do
  for threads in 1 2 "$cores"; do
    add "generated;wendax-cli;$threads;$pattern" "$cli -j$threads $(q "$pattern") $corpus/tree $corpus/big"
  done
  add "generated;rg;1;$pattern" "rg -j1 -uuu -c -iF $(q "$pattern") $corpus/tree $corpus/big"
  add "generated;rg;$cores;$pattern" "rg -j$cores -uuu -c -iF $(q "$pattern") $corpus/tree $corpus/big"
  add "generated;grep;1;$pattern" "grep -r -c -iF $(q "$pattern") $corpus/tree $corpus/big"
  add "generated;agrep -2;1;$pattern" "xargs -a $list agrep -i -2 $(q "$pattern")"
  add "generated;ugrep -Z2;1;$pattern" "ugrep -i -Z2 -J1 -r $(q "$pattern") $corpus/tree $corpus/big"
  add "generated;ugrep -Z2;$cores;$pattern" "ugrep -i -Z2 -J$cores -r $(q "$pattern") $corpus/tree $corpus/big"
  add "generated;fzf --filter;$cores;$pattern" "xargs -a $list cat | fzf --filter $(q "$pattern")"
  if [[ $pattern == "$slow_pattern" ]]; then
    add "generated;fzf --filter;1;$pattern" "xargs -a $list cat | GOMAXPROCS=1 fzf --filter $(q "$pattern")"
    add "generated;tre-agrep -2;1;$pattern" "xargs -a $list tre-agrep -i -2 $(q "$pattern")"
  fi
done

args=()
for ((i = 0; i < ${#commands[@]}; ++i)); do
  IFS=';' read -r corpus_name tool threads pattern <<<"${meta[i]}"
  name="$tool"
  [[ $tool == wendax-cli || $tool == rg ]] && name="$tool -j$threads"
  [[ $tool == "read loop" || $tool == "ugrep -Z2" || $tool == "fzf --filter" ]] && name="$tool ($threads threads)"
  [[ -n $pattern ]] && name="$name '$pattern'"
  args+=(-n "$corpus_name: $name" "${commands[i]}")
done
out=$(dirname "$results")
mkdir -p "$out"
csv=$work/times.csv
echo "== timing ${#commands[@]} commands, $runs runs each"
hyperfine --style basic --ignore-failure --output=pipe --runs "$runs" --export-csv "$csv" "${args[@]}"

# One line per command: corpus;tool;threads;pattern;mean;user;system.
timed=$work/timed.txt
tail -n +2 "$csv" | cut -d, -f2,5,6 | paste -d';' <(printf '%s\n' "${meta[@]}") - | tr ',' ';' >"$timed"

# Peak resident memory of wendax-cli on all cores, per search text.
memory=$work/memory.txt
: >"$memory"
for pattern in "${kernel_patterns[@]}"; do
  kib=$( { /usr/bin/time -f %M "$cli" -j"$cores" -a "$pattern" "$kernel_tree" >/dev/null; } 2>&1 | tail -1)
  echo "$pattern;$kib" >>"$memory"
done
gen_kib=$( { /usr/bin/time -f %M "$cli" -j"$cores" "${patterns[0]}" "$corpus/tree" "$corpus/big" >/dev/null; } 2>&1 | tail -1)

# Instruction counts and where they go, per search text, on one thread.
profile=$work/profile
rm -rf "$profile"
mkdir -p "$profile"
sample=("$kernel_tree/fs" "$kernel_tree/net")
[[ -d ${sample[0]} ]] || sample=("$kernel_tree")
sample=("${sample[@]/%//}")
sample_bytes=$(find "${sample[@]}" -type f -print0 | xargs -0 cat | wc -c)
use_perf=0
perf stat -x, -e instructions true 2>&1 | grep -q '^[0-9]' && use_perf=1
# Prints the instructions of one run of `$@` (output to a pipe) and leaves
# its top functions in $profile/$tag.top.
count_instructions() {
  local tag=$1
  shift
  if ((use_perf)); then
    perf record -q -o "$profile/$tag.data" -- "$@" 2>/dev/null | cat >/dev/null
    perf report -q -i "$profile/$tag.data" --stdio --sort symbol 2>/dev/null | grep -v '^#' | grep . | head -12 \
      | awk '{ pct = $1; $1 = ""; sub(/^ *\[[^]]*\] */, ""); printf "%s;%s\n", pct, $0 }' >"$profile/$tag.top"
    perf stat -x, -e instructions -- "$@" 2>&1 >/dev/null | grep instructions | cut -d, -f1
  else
    valgrind --tool=callgrind --callgrind-out-file="$profile/$tag.out" "$@" 2>/dev/null | cat >/dev/null
    callgrind_annotate "$profile/$tag.out" 2>/dev/null | sed -n '/file:function/,$p' | sed -n '3,14p' \
      | sed -E 's/^ *([0-9,]+) +\(([ 0-9.]+%)\) +[^:]*:(.*)$/\2;\3/; s/ \[[^]]*\]$//' >"$profile/$tag.top"
    grep -m1 '^summary:' "$profile/$tag.out" | awk '{print $2}'
  fi
}
echo "== counting instructions on ${sample[*]} ($sample_bytes bytes), one thread"
counts=$work/instructions.txt
: >"$counts"
for ((i = 0; i < ${#kernel_patterns[@]}; ++i)); do
  pattern=${kernel_patterns[i]}
  now=$(count_instructions "p$i" "$cli" -j1 -a "$pattern" "${sample[@]}")
  before=""
  if [[ -n ${WENDAX_BASELINE_CLI:-} ]]; then
    before=$(count_instructions "b$i" "$WENDAX_BASELINE_CLI" -j1 -a "$pattern" "${sample[@]}")
  fi
  echo "$pattern;$now;$before" >>"$counts"
done
loop_count=$(count_instructions loop "$read_loop" -j 1 <(find "${sample[@]}" -type f -print0))
rg_count=$(count_instructions rg rg -j1 -uuu -c -iF "${kernel_patterns[0]}" "${sample[@]}")

# The tables.
mean_of() {  # corpus tool threads pattern
  awk -F';' -v c="$1" -v t="$2" -v j="$3" -v p="$4" '$1 == c && $2 == t && $3 == j && $4 == p { print $5 }' "$timed"
}
kernel_table=$(awk -F';' -v bytes="$kernel_bytes" -v cores="$cores" '
  $1 == "kernel" && $2 == "read loop" { loop[$3] = $5 }
  $1 == "kernel" && $2 == "rg" { rg[$3 ";" $4] = $5 }
  $1 == "kernel" { line[++n] = $0 }
  END {
    print "| command | threads | mean s | user s | MB/s | x read loop (same threads) | x rg (same threads) |"
    print "|---|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= n; ++i) {
      split(line[i], f, ";")
      name = f[2]; if (f[4] != "") name = name " \x27" f[4] "\x27"
      l = (f[3] in loop) ? sprintf("%.2f", loop[f[3]] / f[5]) : "-"
      r = ((f[3] ";" f[4]) in rg && f[2] != "rg") ? sprintf("%.2f", rg[f[3] ";" f[4]] / f[5]) : "-"
      printf "| `%s` | %s | %.3f | %.3f | %.0f | %s | %s |\n", name, f[3], f[5], f[6], bytes / f[5] / 1e6, l, r
    }
  }' "$timed")

scaling_table=$(
  printf '| search text |'
  for threads in "${thread_counts[@]}"; do printf ' -j%s s |' "$threads"; done
  printf ' -j8 / -j1 | -j%s / -j1 |\n|---|' "$cores"
  for _ in "${thread_counts[@]}" 1 2; do printf -- '---:|'; done
  echo
  for pattern in "${kernel_patterns[@]}"; do
    printf "| '%s' |" "$pattern"
    for threads in "${thread_counts[@]}"; do printf ' %.3f |' "$(mean_of kernel wendax-cli "$threads" "$pattern")"; done
    one=$(mean_of kernel wendax-cli 1 "$pattern")
    eight=$(mean_of kernel wendax-cli 8 "$pattern")
    all=$(mean_of kernel wendax-cli "$cores" "$pattern")
    awk -v a="$one" -v b="$eight" -v c="$all" 'BEGIN { printf " %.1f x | %.1f x |\n", a / b, a / c }'
  done
)

memory_table=$(
  echo "| search text | peak resident memory, -j$cores |"
  echo "|---|---:|"
  while IFS=';' read -r pattern kib; do echo "| '$pattern' | $((kib / 1024)) MiB |"; done <"$memory"
)

goals_table=$(
  loop1=$(mean_of kernel "read loop" 1 "")
  loopn=$(mean_of kernel "read loop" "$cores" "")
  echo "| search text | -j1 / read loop | -j$cores / read loop (-j$cores) | -j2 / -j1 | -j1 / rg -j1 | -j$cores / rg -j$cores |"
  echo "|---|---:|---:|---:|---:|---:|"
  for pattern in "${kernel_patterns[@]}"; do
    awk -v l1="$loop1" -v ln="$loopn" -v w1="$(mean_of kernel wendax-cli 1 "$pattern")" \
      -v w2="$(mean_of kernel wendax-cli 2 "$pattern")" -v wn="$(mean_of kernel wendax-cli "$cores" "$pattern")" \
      -v r1="$(mean_of kernel rg 1 "$pattern")" -v rn="$(mean_of kernel rg "$cores" "$pattern")" -v p="$pattern" '
      function mark(value, goal) { return sprintf("%.2f %s", value, value >= goal ? "(met)" : "(not met)") }
      BEGIN {
        printf "| \x27%s\x27 | %s | %s | %s | %s | %s |\n", p, mark(l1 / w1, 0.5), mark(ln / wn, 0.6), mark(w1 / w2, 1.8),
          mark(r1 / w1, 1), mark(rn / wn, 1)
      }'
  done
)

generated_table=$(awk -F';' -v bytes="$bytes" '
  $1 == "generated" && $2 == "wc -l" { wc[$3 == 1 ? 1 : 2] = $5 }
  $1 == "generated" && $2 == "read loop" { loop[$3 == 1 ? 1 : 2] = $5 }
  $1 == "generated" { line[++n] = $0 }
  END {
    print "| command | threads | mean s | MB/s | x read loop (1 thread) | x read loop (all cores) | x wc -l (1 process) |"
    print "|---|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= n; ++i) {
      split(line[i], f, ";")
      name = f[2]; if (f[4] != "") name = name " \x27" f[4] "\x27"
      printf "| `%s` | %s | %.3f | %.0f | %.2f | %.2f | %.2f |\n", name, f[3], f[5], bytes / f[5] / 1e6,
        loop[1] / f[5], loop[2] / f[5], wc[1] / f[5]
    }
  }' "$timed")

profile_section=$(
  echo "| search text | instructions | per byte |${WENDAX_BASELINE_CLI:+ baseline instructions | change |}"
  echo "|---|---:|---:|${WENDAX_BASELINE_CLI:+---:|---:|}"
  while IFS=';' read -r pattern now before; do
    awk -v p="$pattern" -v n="$now" -v b="$before" -v s="$sample_bytes" 'BEGIN {
      printf "| \x27%s\x27 | %.0f | %.2f |", p, n, n / s
      if (b != "") printf " %.0f | %+.0f %% |", b, (n - b) / b * 100
      printf "\n" }'
  done <"$counts"
  awk -v n="$loop_count" -v s="$sample_bytes" 'BEGIN { printf "| read loop | %.0f | %.2f |\n", n, n / s }'
  awk -v n="$rg_count" -v s="$sample_bytes" -v p="${kernel_patterns[0]}" 'BEGIN { printf "| rg -j1 -c -iF \x27%s\x27 | %.0f | %.2f |\n", p, n, n / s }'
  for ((i = 0; i < ${#kernel_patterns[@]}; ++i)); do
    echo
    echo "Where the instructions of \`wendax-cli -j1 '${kernel_patterns[i]}'\` go (self cost, top functions):"
    echo
    echo "| share | function |"
    echo "|---:|---|"
    while IFS=';' read -r share function; do
      function=${function//|/\\|}
      echo "| $share | \`${function:0:140}\` |"
    done <"$profile/p$i.top"
  done
)

kept=""
if [[ -f $results ]]; then
  kept=$(awk '/^## / { keep = $0 != "## The kernel tree" && $0 != "## The generated corpus" } /^## / && keep && n++ { print "" } keep' "$results")
fi
profiler="valgrind --tool=callgrind"
((use_perf)) && profiler="perf"
{
  echo "# Benchmark results"
  echo
  echo "Made by \`bench/run.sh${1:+ $1}\` on $(date -u +%Y-%m-%d) at commit $(git rev-parse --short HEAD): $cores cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')),"
  echo "warm page cache, $runs runs each (hyperfine), one session for every command. The load average when"
  echo "the timing ended was $(cut -d' ' -f1-3 /proc/loadavg): on a machine shared with other work the times"
  echo "are only as good as that; the instruction counts below are far steadier."
  echo
  echo "## The kernel tree"
  echo
  echo "\`$kernel_tree\`: $kernel_files files, $kernel_bytes bytes. wendax-cli lists the lines scoring"
  echo "above 50 (its default threshold) with \`-a\`; \`rg -uuu -c -iF\` and \`grep -r -c -iF\` count the lines"
  echo "holding the text. The ratios are speeds: the read loop's (or rg's) time over the command's, with"
  echo "the same number of threads; 1.00 is as fast."
  echo
  echo "$kernel_table"
  echo
  echo "### Scaling"
  echo
  echo "$scaling_table"
  echo
  echo "### Goals"
  echo
  echo "Speeds relative to the yardsticks: -j1 at least 0.5 x the read loop, all cores at least 0.6 x the"
  echo "parallel read loop, -j2 at least 1.8 x -j1, and (the moonshot) at least as fast as rg."
  echo
  echo "$goals_table"
  echo
  echo "### Peak memory"
  echo
  echo "$memory_table"
  echo
  echo "### Where the time goes"
  echo
  echo "Instructions counted by $profiler on \`${sample[*]}\` ($sample_bytes bytes), one thread."
  echo
  echo "$profile_section"
  echo
  echo "## The generated corpus"
  echo
  echo "$files files, $bytes bytes. MB/s is the corpus's bytes over the mean time; the ratios are to the"
  echo "read loop and to \`wc -l\` over the same files in the same run. Peak resident memory of"
  echo "\`wendax-cli -j$cores '${patterns[0]}'\` on this corpus: $((gen_kib / 1024)) MiB."
  echo
  echo "$generated_table"
  if [[ -n $kept ]]; then
    echo
    echo "$kept"
  fi
} >"$results"
cat "$results"
echo "== written to $results"

# The goals on the kernel tree (the length sweep, the cost per file, the
# tail of a million hits, instructions a byte), then the dialog beside
# wendax-cli, on the generated corpus: their sections follow.
bench/kernel_goals.sh ${1:+"$1"}
bench/dialog.sh ${1:+"$1"}
