#!/usr/bin/env bash
# Times wendax-cli on one file of 1 GiB and one of 2 GiB, both stored bytes
# without a single line feed (each 511 bytes are a read of their own), to
# show that the cost grows with the size and no more: the 2 GiB file should
# take about twice the time of the 1 GiB one, in the same bounded memory.
#
#   bench/big_file.sh    writes the files under build/bench-big, prints the
#                        times, their ratio and the peak memory
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in hyperfine:hyperfine /usr/bin/time:time; do
  command -v "${tool%%:*}" >/dev/null || apt-get install -y -qq "${tool##*:}"
done
cmake --preset bench >/dev/null
cmake --build --preset bench --target wendax-cli >/dev/null
cli=build/bench/src/cli/wendax-cli
out=build/bench-big
mkdir -p "$out"

# 'q' bytes, written once, are the same pages of the cache for every run.
for size in 1 2; do
  file=$out/no-line-feed-${size}g.txt
  if [ ! -f "$file" ] || [ "$(stat -c %s "$file")" -ne $((size << 30)) ]; then
    head -c $((size << 30)) /dev/zero | tr '\0' 'q' > "$file"
  fi
done

# wendax-cli exits 1: these files hold no hit.
hyperfine --ignore-failure --style basic --warmup 1 --runs 3 --export-csv "$out/times.csv" \
  -n "1 GiB -j1" "$cli -j1 'hello world' $out/no-line-feed-1g.txt" \
  -n "2 GiB -j1" "$cli -j1 'hello world' $out/no-line-feed-2g.txt" \
  -n "1 GiB all cores" "$cli 'hello world' $out/no-line-feed-1g.txt" \
  -n "2 GiB all cores" "$cli 'hello world' $out/no-line-feed-2g.txt" >/dev/null

# times.csv: command,mean,stddev,... with the names given by -n.
awk -F, 'NR > 1 { gsub(/"/, "", $1); mean[$1] = $2 }
  END {
    split("-j1,all cores", threads, ",")
    for (i = 1; i <= 2; i++) {
      one = mean["1 GiB " threads[i]]; two = mean["2 GiB " threads[i]]
      printf "%9s: 1 GiB %.3f s, 2 GiB %.3f s, ratio %.2f\n", threads[i], one, two, two / one
    }
  }' "$out/times.csv"
for size in 1 2; do
  peak=$( { /usr/bin/time -f %M "$cli" "hello world" "$out/no-line-feed-${size}g.txt" >/dev/null || true; } 2>&1 | tail -n 1 )
  echo "peak memory, ${size} GiB: ${peak} KiB"
done
