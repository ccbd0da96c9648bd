#!/usr/bin/env bash
# The speed goals on the kernel tree, measured in one hyperfine session and
# written as the section "## The kernel tree's goals" of bench/RESULTS.md
# (bench/run.sh runs it after its own tables; it keeps the section):
#
#   bench/kernel_goals.sh [--quick]
#
#   - the yardsticks: the read loop (bench/read_loop) and `rg -uuu -c -iF`
#     on 1, 2, 4, 8 and all threads;
#   - wendax-cli -a with the benchmark's four search texts on as many;
#   - the search-text length sweep: 5 to 1,000 bytes of
#     bench/long_search_text.txt, one thread, against the 40-byte text;
#   - the cost per file, on a copy of the tree whose files hold one short
#     line each (bench/corpus/tiny, made once), against rg and the loop;
#   - the tail of a run with a million hits ('return', all cores): the run
#     that lists them against the one that only counts them (-c);
#   - instructions a byte (valgrind's callgrind on fs/ and net/, one thread).
#
# With WENDAX_BASELINE_CLI set to another wendax-cli (say, a build of an
# earlier commit), its commands are timed and counted beside this build's,
# in the same session: "before" and "after". --quick takes the kernel's fs/
# and one run each, for trying the script out.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
tree=bench/corpus/linux
if [[ ${1:-} == --quick ]]; then
  runs=1
  tree=bench/corpus/linux/fs
fi
results=bench/RESULTS.md
cores=$(nproc)
threads=(1 2 4 8)
((cores > 8)) && threads+=("$cores")
texts=("hello world" "return" "could not allocate memory for the buffer" "memroy alocation failed")
lengths=(5 10 20 40 60 66 70 72 80 100 120 200 500 1000)
baseline=${WENDAX_BASELINE_CLI:-}

source bench/prepare.sh
bench_install hyperfine:hyperfine rg:ripgrep valgrind:valgrind python3:python3
[[ -x build/bench/src/cli/wendax-cli && -x build/bench/bench/read_loop ]] || bench_build
cli=build/bench/src/cli/wendax-cli
loop=build/bench/bench/read_loop
[[ -d $tree/ ]] || { echo "no kernel tree at $tree (bench/run.sh unpacks it)" >&2; exit 2; }

work=build/bench-goals
rm -rf "$work"
mkdir -p "$work/texts"
# The trailing '/' follows the tree when it is a symbolic link.
find "$tree/" -type f -print0 >"$work/tree.list0"
files=$(tr -cd '\0' <"$work/tree.list0" | wc -c)
bytes=$(xargs -0 -a "$work/tree.list0" cat | wc -c)
for n in "${lengths[@]}"; do head -c "$n" bench/long_search_text.txt >"$work/texts/$n"; done

# The copy with tiny files: the same directories and names, each file one
# line of 20 bytes, so that the cost of a file is all but that of opening,
# reading and closing it.
tiny=bench/corpus/tiny
if [[ ! -f $tiny/.complete ]]; then
  echo "== making $tiny"
  rm -rf "$tiny"
  python3 - "$tree" "$tiny" <<'EOF'
import os, sys
source, target = sys.argv[1], sys.argv[2]
for directory, _, names in os.walk(source + "/"):
    relative = os.path.relpath(directory, source)
    os.makedirs(os.path.join(target, relative), exist_ok=True)
    for name in names:
        if os.path.isfile(os.path.join(directory, name)) and not os.path.islink(os.path.join(directory, name)):
            with open(os.path.join(target, relative, name), "w") as out:
                out.write("a line of tiny text\n")
open(os.path.join(target, ".complete"), "w").write("done\n")
EOF
fi
find "$tiny/" -type f ! -name .complete -print0 >"$work/tiny.list0"
tiny_files=$(tr -cd '\0' <"$work/tiny.list0" | wc -c)
echo "== $tree: $files files, $bytes bytes; $tiny: $tiny_files files; warming the page cache"
xargs -0 -a "$work/tree.list0" cat >/dev/null
xargs -0 -a "$work/tiny.list0" cat >/dev/null

q() { printf '%q' "$1"; }
meta=()
commands=()
add() { meta+=("$1"); commands+=("$2"); }
builds=("after;$cli")
[[ -n $baseline ]] && builds+=("before;$baseline")
for j in "${threads[@]}"; do add "loop;;$j;" "$loop -j $j $work/tree.list0"; done
for text in "${texts[@]}"; do
  for j in 1 "$cores"; do add "rg;;$j;$text" "rg -j$j -uuu -c -iF $(q "$text") $tree/"; done
  for build in "${builds[@]}"; do
    for j in "${threads[@]}"; do add "wendax;${build%%;*};$j;$text" "${build#*;} -j$j -a $(q "$text") $tree/"; done
  done
done
for build in "${builds[@]}"; do
  for n in "${lengths[@]}"; do
    add "sweep;${build%%;*};1;$n" "sh -c '${build#*;} -j1 -a -e \"\$(cat $work/texts/$n)\" $tree/ >/dev/null'"
  done
  add "tiny;${build%%;*};1;" "${build#*;} -j1 -a 'hello world' $tiny/"
  add "tail;${build%%;*};$cores;lines" "${build#*;} -j$cores -a return $tree/"
  add "tail;${build%%;*};$cores;count" "${build#*;} -j$cores -a -c return $tree/"
done
add "tiny;rg;1;" "rg -j1 -uuu -c -iF 'hello world' $tiny/"
add "tiny;loop;1;" "$loop -j 1 $work/tiny.list0"

args=()
for ((i = 0; i < ${#commands[@]}; ++i)); do args+=(-n "${meta[i]}" "${commands[i]}"); done
echo "== timing ${#commands[@]} commands, $runs runs each"
hyperfine --style basic --ignore-failure --output=pipe --runs "$runs" --export-csv "$work/times.csv" "${args[@]}"
load=$(cut -d' ' -f1-3 /proc/loadavg)
# kind;build;threads;what;mean;user;system
paste -d';' <(printf '%s\n' "${meta[@]}") <(tail -n +2 "$work/times.csv" | cut -d, -f2,5,6 | tr ',' ';') \
  >"$work/timed.txt"
mean() {  # kind build threads what
  awk -F';' -v k="$1" -v b="$2" -v j="$3" -v w="$4" '$1 == k && $2 == b && $3 == j && $4 == w { print $5 }' \
    "$work/timed.txt"
}

# Instructions a byte on fs/ and net/, one thread.
sample=("$tree/fs" "$tree/net")
[[ -d ${sample[0]} ]] || sample=("$tree")
sample_bytes=$(find "${sample[@]/%//}" -type f -print0 | xargs -0 cat | wc -c)
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" 2>/dev/null | cat >/dev/null
  grep -m1 '^summary:' "$work/callgrind.out" | awk '{ print $2 }'
}
echo "== counting instructions on ${sample[*]} ($sample_bytes bytes)"
: >"$work/instructions.txt"
for text in "${texts[@]}"; do
  for build in "${builds[@]}"; do
    echo "${build%%;*};$text;$(instructions "${build#*;}" -j1 -a "$text" "${sample[@]/%//}")" >>"$work/instructions.txt"
  done
done
echo "loop;;$(instructions "$loop" -j 1 <(find "${sample[@]/%//}" -type f -print0))" >>"$work/instructions.txt"
echo "rg;;$(instructions rg -j1 -uuu -c -iF "${texts[0]}" "${sample[@]/%//}")" >>"$work/instructions.txt"
count() { awk -F';' -v b="$1" -v t="$2" '$1 == b && $2 == t { print $3 }' "$work/instructions.txt"; }

mark() {  # value goal
  awk -v v="$1" -v g="$2" 'BEGIN { printf "%.2f %s", v, (v >= g ? "(met)" : "(not met)") }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
has_before() { [[ -n $baseline ]]; }

{
  echo "## The kernel tree's goals"
  echo
  echo "Made by \`bench/kernel_goals.sh${1:+ $1}\` on $(date -u +%Y-%m-%d) at commit $(git rev-parse --short HEAD): \`$tree\`,"
  echo "$files files, $bytes bytes; $cores cores, warm page cache, $runs runs each in one hyperfine session; the load"
  echo "average when the timing ended was $load (the machine is shared: the ratios, measured side by side, are"
  echo "steadier than the times).${baseline:+ \"Before\" is \`$baseline\` ($("$baseline" --version 2>/dev/null | head -1)).}"
  echo
  echo "### Speed against the yardsticks"
  echo
  echo "Speeds as ratios (the other's time over wendax-cli's), per search text; 'hello world' decides."
  echo
  echo "| search text | build | -j1 / loop -j1 (goal 0.5) | -j$cores / loop -j$cores (goal 0.6) | -j2 / -j1 (goal 1.8) | -j1 / rg -j1 (goal 1) | -j$cores / rg -j$cores (goal 1) |"
  echo "|---|---|---:|---:|---:|---:|---:|"
  for text in "${texts[@]}"; do
    for build in "${builds[@]}"; do
      b=${build%%;*}
      w1=$(mean wendax "$b" 1 "$text")
      w2=$(mean wendax "$b" 2 "$text")
      wn=$(mean wendax "$b" "$cores" "$text")
      printf "| '%s' | %s | %s | %s | %s | %s | %s |\n" "$text" "$b" "$(mark "$(ratio "$(mean loop "" 1 "")" "$w1")" 0.5)" \
        "$(mark "$(ratio "$(mean loop "" "$cores" "")" "$wn")" 0.6)" "$(mark "$(ratio "$w1" "$w2")" 1.8)" \
        "$(mark "$(ratio "$(mean rg "" 1 "$text")" "$w1")" 1)" "$(mark "$(ratio "$(mean rg "" "$cores" "$text")" "$wn")" 1)"
    done
  done
  echo
  echo "Mean seconds:"
  echo
  printf '| command |'
  for j in "${threads[@]}"; do printf ' -j%s |' "$j"; done
  printf '\n|---|'
  for _ in "${threads[@]}"; do printf -- '---:|'; done
  echo
  printf '| read loop |'
  for j in "${threads[@]}"; do printf ' %.3f |' "$(mean loop "" "$j" "")"; done
  echo
  for text in "${texts[@]}"; do
    for build in "${builds[@]}"; do
      printf "| wendax-cli '%s' (%s) |" "$text" "${build%%;*}"
      for j in "${threads[@]}"; do printf ' %.3f |' "$(mean wendax "${build%%;*}" "$j" "$text")"; done
      echo
    done
    printf "| rg -c -iF '%s' |" "$text"
    for j in "${threads[@]}"; do
      v=$(mean rg "" "$j" "$text")
      if [[ -n $v ]]; then printf ' %.3f |' "$v"; else printf ' - |'; fi
    done
    echo
  done
  echo
  echo "### Search-text length"
  echo
  echo "The first n bytes of \`bench/long_search_text.txt\`, one thread, \`-a\`: seconds, and the time over the"
  echo "40-byte text's (the goal: at most 1.5 for every length)."
  echo
  echo "| bytes |$(for build in "${builds[@]}"; do printf ' %s s | x 40 bytes |' "${build%%;*}"; done)"
  echo "|---:|$(for _ in "${builds[@]}"; do printf -- '---:|---:|'; done)"
  for n in "${lengths[@]}"; do
    printf '| %s |' "$n"
    for build in "${builds[@]}"; do
      b=${build%%;*}
      t=$(mean sweep "$b" 1 "$n")
      printf ' %.3f | %s |' "$t" "$(awk -v t="$t" -v f="$(mean sweep "$b" 1 40)" 'BEGIN {
        r = t / f; printf "%.2f%s", r, r <= 1.5 ? "" : " (over)" }')"
    done
    echo
  done
  echo
  echo "### Cost per file"
  echo
  echo "\`$tiny\`: the tree's $tiny_files files, each one line of 20 bytes; one thread. Microseconds a file (the"
  echo "goal: wendax-cli at most rg's)."
  echo
  echo "| command | s | µs a file |"
  echo "|---|---:|---:|"
  for build in "${builds[@]}"; do
    t=$(mean tiny "${build%%;*}" 1 "")
    printf "| wendax-cli -j1 -a 'hello world' (%s) | %.3f | %.2f |\n" "${build%%;*}" "$t" "$(awk -v t="$t" -v n="$tiny_files" 'BEGIN { print t / n * 1e6 }')"
  done
  for tool in rg loop; do
    t=$(mean tiny "$tool" 1 "")
    printf "| %s -j1 | %.3f | %.2f |\n" "$tool" "$t" "$(awk -v t="$t" -v n="$tiny_files" 'BEGIN { print t / n * 1e6 }')"
  done
  echo
  echo "### The tail of a million hits"
  echo
  echo "'return' on all cores lists $("$cli" -j"$cores" -a -c return "$tree/" | awk -F'\t' '{ s += $NF } END { print s }') lines;"
  echo "the time it takes beyond counting them (-c, which keeps, sorts and prints nothing) is what keeping,"
  echo "ordering, printing and freeing them cost."
  echo
  echo "| build | listing s | counting s | the tail s |"
  echo "|---|---:|---:|---:|"
  for build in "${builds[@]}"; do
    l=$(mean tail "${build%%;*}" "$cores" lines)
    c=$(mean tail "${build%%;*}" "$cores" count)
    printf '| %s | %.3f | %.3f | %.3f |\n' "${build%%;*}" "$l" "$c" "$(awk -v l="$l" -v c="$c" 'BEGIN { print l - c }')"
  done
  echo
  echo "### Instructions a byte"
  echo
  echo "valgrind --tool=callgrind on \`${sample[*]}\` ($sample_bytes bytes), one thread (the goal: 'hello world' at"
  echo "most 4)."
  echo
  echo "| search text |$(for build in "${builds[@]}"; do printf ' %s |' "${build%%;*}"; done)"
  echo "|---|$(for _ in "${builds[@]}"; do printf -- '---:|'; done)"
  for text in "${texts[@]}"; do
    printf "| '%s' |" "$text"
    for build in "${builds[@]}"; do
      printf ' %s |' "$(awk -v n="$(count "${build%%;*}" "$text")" -v s="$sample_bytes" 'BEGIN { printf "%.2f", n / s }')"
    done
    echo
  done
  printf '| read loop | %s |\n' "$(awk -v n="$(count loop "")" -v s="$sample_bytes" 'BEGIN { printf "%.2f", n / s }')"
  printf "| rg -c -iF '%s' | %s |\n" "${texts[0]}" "$(awk -v n="$(count rg "")" -v s="$sample_bytes" 'BEGIN { printf "%.2f", n / s }')"
} >"$work/section.md"

# The section replaces its earlier self; the rest of the file stays.
if [[ -f $results ]]; then
  awk -v section="$work/section.md" '
    /^## / { skip = $0 == "## The kernel tree\x27s goals"; if (skip && !done) { while ((getline line < section) > 0) print line; print ""; done = 1 } }
    !skip
    END { if (!done) { print ""; while ((getline line < section) > 0) print line } }' "$results" >"$work/results.md"
  mv "$work/results.md" "$results"
else
  cp "$work/section.md" "$results"
fi
cat "$work/section.md"
echo "== written to $results"
