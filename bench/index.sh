#!/usr/bin/env bash
# Times the index on the Linux kernel's source (bench/corpus/linux), warm,
# and writes the section "## The index" of bench/RESULTS.md (the rest of the
# file is kept):
#   - building the index (wendax-cli --index -a, all cores), its size on disk
#     against the corpus's;
#   - updating it after 100 files were touched;
#   - searches with and without the index for six texts at 30, 50 and 80 %,
#     on one thread and on all cores (the stat of every file included), the
#     share of the bytes the search read, and whether the rows are the same.
# Times are the median of $runs runs, measured in one session; the load of
# the machine (shared with other work) is recorded beside them.
#
#   bench/index.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
source bench/prepare.sh
bench_install hyperfine:hyperfine
[[ -d bench/corpus/linux ]] || { echo "bench/corpus/linux is missing (see bench/run.sh)"; exit 1; }
cmake --preset bench >/dev/null
cmake --build --preset bench --parallel "$(nproc)" --target wendax-cli >/dev/null
cli=build/bench/src/cli/wendax-cli
tree=bench/corpus/linux  # a link to the tree: find is given "$tree/"
work=build/bench-index
cache=$work/cache
rm -rf "$work"
mkdir -p "$work"
cores=$(nproc)
texts=("hello world" "Linus Torvalds" "memory allocation failed" "could not allocate memory for the buffer"
       "the device does not support this feature" "return")

# The median of the wall times of running "$@" $runs times (output to a pipe).
median() {
  local times=() i start end
  for ((i = 0; i < runs; ++i)); do
    start=$(date +%s.%N)
    "$@" | cat >/dev/null
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p"
}

echo "== warming the page cache"
find "$tree/" -type f -print0 | xargs -0 cat >/dev/null
corpus_bytes=$(find "$tree/" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

echo "== building the index"
start=$(date +%s.%N)
"$cli" --index-dir "$cache" --index -a --stats "$tree" 2>"$work/build.txt"
build_s=$(echo "$(date +%s.%N) - $start" | bc)
index_bytes=$(du -sb "$cache" | cut -f1)
build_rss=$( { /usr/bin/time -f %M "$cli" --index-dir "$work/rss-cache" --index -a "$tree"; } 2>&1 | tail -1)
rm -rf "$work/rss-cache"

echo "== updating after touching 100 files"
find "$tree/" -type f -name '*.c' | sort | awk 'NR % 300 == 0' | head -100 >"$work/touched"
# touch -m -r F F keeps each file's bytes and modification time (the tree is shared) and changes
# its change time, which is enough to make the update read it again.
while IFS= read -r file; do touch -m -r "$file" "$file"; done <"$work/touched"
start=$(date +%s.%N)
"$cli" --index-dir "$cache" --index -a --stats "$tree" 2>"$work/update.txt"
update_s=$(echo "$(date +%s.%N) - $start" | bc)

echo "== searching"
table=$work/table.md
: >"$table"
same=yes
for text in "${texts[@]}"; do
  for threshold in 30 50 80; do
    for threads in 1 "$cores"; do
      args=(-j"$threads" -a -t "$threshold" --precise "$text" "$tree")
      with=$(median "$cli" --index-dir "$cache" "${args[@]}")
      without=$(median "$cli" --no-index "${args[@]}")
      "$cli" --index-dir "$cache" --stats "${args[@]}" >"$work/with.out" 2>"$work/with.err"
      "$cli" --no-index "${args[@]}" >"$work/without.out"
      rows=$(wc -l <"$work/with.out")
      identical=yes
      cmp -s "$work/with.out" "$work/without.out" || { identical=NO; same=no; }
      read -r spared total < <(sed -n 's/^index: .* \([0-9]*\) of \([0-9]*\) bytes spared$/\1 \2/p' "$work/with.err")
      share=$(awk -v s="${spared:-0}" -v t="${total:-1}" 'BEGIN { printf "%.2f", 100 * (t - s) / t }')
      ratio=$(awk -v a="$without" -v b="$with" 'BEGIN { printf "%.1f", a / b }')
      printf "| '%s' | %s | %s | %.3f | %.3f | %s x | %s %% | %s | %s |\n" "$text" "$threshold" "$threads" \
        "$without" "$with" "$ratio" "$share" "$rows" "$identical" >>"$table"
      echo "  '$text' -t $threshold -j$threads: $without s without, $with s with ($ratio x), $share % read, $identical"
    done
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

section=$work/section.md
{
  echo "## The index"
  echo
  echo "Made by \`bench/index.sh\` on $(date -u +%Y-%m-%d) at commit $(git rev-parse --short HEAD): $cores cores,"
  echo "warm page cache, the median of $runs runs, every command in one session. The load average was"
  echo "$load_before before and $load_after after: the machine was shared with other work, so the"
  echo "times are only as good as that."
  echo
  echo "\`bench/corpus/linux\`, $corpus_bytes bytes, read as text (\`-a\`)."
  echo
  echo "| what | figure | goal |"
  echo "|---|---:|---|"
  echo "| building the index, all cores | $(printf '%.1f' "$build_s") s, peak memory $((build_rss / 1024)) MiB | at most 60 s |"
  echo "| index on disk | $index_bytes bytes, $(awk -v i="$index_bytes" -v c="$corpus_bytes" 'BEGIN { printf "%.2f", i / c }') x the corpus | at most 1 x |"
  echo "| update after touching 100 files | $(printf '%.2f' "$update_s") s | at most 1 s |"
  echo "| rows with the index the same as without | $same | everywhere |"
  echo
  echo "Searches: the full scan (\`--no-index\`) and the search with the index (which stats every file"
  echo "the walk finds), the speed-up, and the share of the corpus's bytes the search read."
  echo
  echo "| search text | threshold | threads | without s | with s | speed-up | bytes read | rows | same rows |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---|"
  cat "$table"
  echo
  echo "Building:"
  echo '```'
  cat "$work/build.txt"
  echo '```'
  echo "Updating:"
  echo '```'
  cat "$work/update.txt"
  echo '```'
} >"$section"

results=bench/RESULTS.md
kept=$(awk '/^## / { keep = $0 != "## The index" } keep' "$results")
{ printf '%s\n\n' "$kept"; cat "$section"; } >"$results.new"
mv "$results.new" "$results"
echo "== wrote the section \"## The index\" of $results"
