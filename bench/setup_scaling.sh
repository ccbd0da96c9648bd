#!/usr/bin/env bash
# Times the two set-up costs that grow with their input, each case in a
# process of its own that is given up after a time limit:
#   - preparing a search text of 16 KiB, 64 KiB and 1 MiB (bench/pattern_setup),
#     and scoring 1,000 lines against it;
#   - filling the dialog's search list with 40,000 and 100,000 rows, from a
#     default file and by a static expansion (bench/search_list_size).
#
#   bench/setup_scaling.sh [LIMIT_SECONDS]   (default 300)
#
# Prints a Markdown table for bench/RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
limit=${1:-300}

cmake --preset bench -DWENDAX_BUILD_DIALOG=ON >/dev/null
cmake --build --preset bench --parallel "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target pattern_setup search_list_size >/dev/null
bin=build/bench/bench
export QT_QPA_PLATFORM=offscreen

# Runs one case; prints its line, or that it did not end within the limit.
run() {
  local output
  if output=$(timeout "$limit" "$@" 2>/dev/null); then
    echo "$output"
  else
    echo "did not end within $limit s"
  fi
}

echo "| case | result |"
echo "|---|---|"
for bytes in 16384 65536 1048576; do
  echo "| search text of $((bytes / 1024)) KiB | $(run "$bin/pattern_setup" "$bytes" 1000) |"
done
for rows in 40000 100000; do
  for mode in load expand; do
    echo "| $mode $rows rows | $(run "$bin/search_list_size" "$mode" "$rows") |"
  done
done
