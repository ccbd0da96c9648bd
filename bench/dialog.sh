#!/usr/bin/env bash
# Times the real dialog (bench/dialog_bench, Qt's offscreen platform) beside
# wendax-cli on the same searches of the benchmark's corpus, in one run, and
# writes the table into the dialog section of bench/RESULTS.md:
#
#   - a search of the whole tree with few hits, a search with about 100,000
#     hits and one with about 4 million;
#   - wendax-cli's time (hyperfine, output through a pipe) and peak memory;
#   - the dialog's time to its first row painted, to its sorted list
#     painted and the ratio of that to wendax-cli's time, from Stop (a third
#     of the way) to the idle window painted, to the list painted after a
#     click on each header, its peak memory, and the memory per row: the
#     growth of the resident memory over the run, and the bytes the rows
#     hold, each over the number of rows; and the resident memory of the
#     idle dialog, and once a search that finds no row has cleared the rows
#     away.
#
#   bench/dialog.sh           on the full corpus, 9 runs each (some 3 minutes)
#   bench/dialog.sh --quick   on 1/32 of it, 2 runs; into build/bench-quick/RESULTS.md
#
# wendax-cli and the dialog run by turns; each time is the best of its runs
# and each memory figure the median. The corpus is the one bench/run.sh makes (bench/make_corpus),
# made here when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=full
[[ ${1:-} == --quick ]] && mode=quick
if [[ $mode == full ]]; then
  scale=1 corpus=bench/corpus/full results=bench/RESULTS.md runs=9
else
  scale=32 corpus=bench/corpus/quick results=build/bench-quick/RESULTS.md runs=2
fi

source bench/prepare.sh
bench_install hyperfine:hyperfine /usr/share/dict/american-english:wamerican
bench_build
cli=build/bench/src/cli/wendax-cli
dialog=build/bench/bench/dialog_bench
bench_corpus "$corpus" "$scale"
list=$corpus/files.list
echo "== warming the page cache"
xargs -a "$list" cat >/dev/null
dirs=("$corpus/tree" "$corpus/big")

# name|threshold|search text
searches=(
  "whole tree, few hits|50|hello world"
  "about 100,000 hits|75|search"
  "about 4 million hits|26|search"
)

load=$(cut -d' ' -f1-3 /proc/loadavg)
work=build/bench-dialog
mkdir -p "$work" "$(dirname "$results")"
rows_md=()
for entry in "${searches[@]}"; do
  IFS='|' read -r name threshold text <<<"$entry"
  echo "== $name: wendax-cli -t $threshold '$text' and the dialog, $runs runs each, by turns"
  cli_kib=$( { /usr/bin/time -f %M "$cli" -t "$threshold" "$text" "${dirs[@]}" >/dev/null; } 2>&1 | tail -1)
  : >"$work/dialog.txt"
  for ((run = 0; run < runs; ++run)); do
    # By turns, so that both meet the same load of the machine.
    hyperfine --style none --output=pipe --runs 1 --export-csv "$work/cli.csv" \
      "$cli -t $threshold '$text' ${dirs[*]}" >/dev/null
    cli_s=$(awk -F, 'NR == 2 { print $2 }' "$work/cli.csv")
    printf 'cli_s=%s ' "$cli_s" >>"$work/dialog.txt"
    "$dialog" "$threshold" "$text" "${dirs[@]}" 2>/dev/null | tee -a "$work/dialog.txt"
  done
  rows_md+=("$(awk -v name="$name" -v threshold="$threshold" -v text="$text" -v cli_kib="$cli_kib" '
    function best(field,    i, v) {
      v = value[1, field]
      for (i = 2; i <= runs; ++i) if (value[i, field] < v) v = value[i, field]
      return v
    }
    function median(field,    n, i, j, v, t) {
      n = 0
      for (i = 1; i <= runs; ++i) v[++n] = value[i, field]
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    {
      ++runs
      for (i = 1; i <= NF; ++i) if (split($i, kv, "=") == 2) value[runs, kv[1]] = kv[2]
    }
    END {
      rows = median("rows")
      sorted = best("sorted")
      cli_s = best("cli_s")
      printf "| %s (`-t %s '\''%s'\''`) | %d | %.3f | %.3f | %.3f | %.2f | %.3f | %.3f / %.3f / %.3f / %.3f | %d / %d | %.0f / %.0f | %d / %d |\n",
        name, threshold, text, rows, cli_s, best("first_row"), sorted, sorted / cli_s, best("stop_to_idle"),
        best("sort_score"), best("sort_file"), best("sort_content"), best("sort_line"),
        cli_kib / 1024, median("peak_kib") / 1024,
        (median("rss_after_kib") - median("rss_before_kib")) * 1024 / rows, median("storage_bytes") / rows,
        median("rss_before_kib") / 1024, median("rss_cleared_kib") / 1024
    }' "$work/dialog.txt")")
done

files=$(wc -l <"$list")
heading="## The dialog beside wendax-cli"
section=$(
  echo "$heading"
  echo
  echo "Made by \`bench/dialog.sh${1:+ $1}\` on $(date -u +%Y-%m-%d): $(nproc) cores, the corpus above ($files files), warm page cache."
  echo "The dialog runs under Qt's offscreen platform, driven by \`bench/dialog_bench\` (a click on \"&GO\", on each header, on \"Stop\"),"
  echo "$runs runs each, by turns with wendax-cli (hyperfine, its output through a pipe). Times are the best of the runs, which"
  echo "the load of a shared machine disturbs least; memory figures are medians. Load average at the start: $load."
  echo "Times in seconds: to the first row painted, to the sorted list painted (and its ratio to wendax-cli's time), from Stop,"
  echo "a third of the way into a run, to the idle window painted, and from a click on the header of \"%\" / \"Filename\" / \"Content\" /"
  echo "\"Line\" to the list painted. Peak resident memory in MiB; memory per row in bytes: the growth of the resident memory"
  echo "over the run, and what the rows themselves hold (texts included), each over the number of rows; with few rows, the"
  echo "growth is mostly the run's own buffers and threads, not rows. Last, the resident MiB of the idle dialog before the"
  echo "run, and once the next search, for a text that finds no row, has cleared the rows away."
  echo
  echo "| search | rows | wendax-cli | first row | sorted list | x wendax-cli | Stop to idle | re-sort % / Filename / Content / Line | peak MiB cli / dialog | bytes per row resident / held | MiB idle / once cleared |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  printf '%s\n' "${rows_md[@]}"
)

# The section replaces the one there (up to the next heading), or follows
# the rest.
{
  if [[ -f $results ]] && grep -qxF "$heading" "$results"; then
    awk -v heading="$heading" -v section="$section" '
      $0 == heading { print section; skip = 1; next }
      skip && /^## / { skip = 0; print "" }
      !skip { print }' "$results"
  else
    [[ -f $results ]] && cat "$results" && echo
    echo "$section"
  fi
} >"$work/RESULTS.md"
mv "$work/RESULTS.md" "$results"
echo "$section"
echo "== written to $results"
