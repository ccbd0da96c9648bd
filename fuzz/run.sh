#!/usr/bin/env bash
# Builds the libFuzzer programs with the "fuzz" preset (clang++, the engine
# under AddressSanitizer and UndefinedBehaviorSanitizer) and runs each of them
# for SECONDS on a fresh copy of its seed corpus and regression inputs.
#
#   fuzz/run.sh [SECONDS]    default 30 per target
#
# The targets run side by side, as many at a time as there are cores. The
# script exits non-zero when any target finds a crash or a disagreement; the
# input that shows it is kept in build/fuzz/artifacts/<target>/ and the
# target's output in build/fuzz/logs/<target>.log. Needs no network.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: fuzz/run.sh [SECONDS]" >&2
  exit 2
fi
if ! command -v clang++ >/dev/null; then
  echo "fuzz/run.sh: clang++ is needed (Debian packages clang and libclang-rt-14-dev)" >&2
  exit 2
fi

build=build/fuzz
targets=(scorer mask_matcher line_reader html_strip default_file)
# The longest input each target is given: enough for a handful of lines of
# up to 253 bytes (scorer), some 511-byte reads (line_reader), a dozen masks
# and names, a few tag-laden lines, and a default file with long texts.
declare -A max_len=([scorer]=4096 [mask_matcher]=512 [line_reader]=4096 [html_strip]=2048 [default_file]=4096)

cmake --preset fuzz >/dev/null
if ! cmake --build --preset fuzz --parallel "$(nproc)"; then
  echo "fuzz/run.sh: the build failed (libFuzzer comes with the package libclang-rt-14-dev)" >&2
  exit 2
fi

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
rm -rf "$build/logs" "$build/artifacts" "$build/corpus-run"
mkdir -p "$build/logs"

# Runs one target and leaves its exit status in logs/<target>.status.
run_target() {
  local target=$1
  local corpus=$build/corpus-run/$target artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  cp -R "fuzz/corpus/$target/." "$corpus/"
  if [ -d "fuzz/regressions/$target" ]; then
    cp -R "fuzz/regressions/$target/." "$corpus/"
  fi
  local status=0
  "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" \
    >"$build/logs/$target.log" 2>&1 || status=$?
  echo "$status" >"$build/logs/$target.status"
}

slots=$(nproc)
echo "Fuzzing ${targets[*]} for ${seconds} s each, $slots at a time"
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$slots" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

failed=0
for target in "${targets[@]}"; do
  status=$(cat "$build/logs/$target.status" 2>/dev/null || echo "none")
  runs=$(grep -o '^Done [0-9]* runs' "$build/logs/$target.log" | grep -o '[0-9]*' || true)
  if [ "$status" = "0" ]; then
    echo "  $target: ${runs:-?} runs, no finding"
    continue
  fi
  failed=1
  echo "  $target: FAILED (exit status $status); from $build/logs/$target.log:"
  # The check's account of a disagreement stands just before libFuzzer's
  # error line; a sanitizer's report starts at its own error line.
  { grep -E -m1 -B3 -A3 '==[0-9]+== ?ERROR|runtime error:' "$build/logs/$target.log" || tail -n 20 "$build/logs/$target.log"
    grep -m1 '^SUMMARY' "$build/logs/$target.log" || true; } | sed 's/^/    /'
  for artifact in "$build/artifacts/$target"/*; do
    [ -e "$artifact" ] || continue
    echo "    input: $artifact (repeat with: $build/fuzz/${target}_fuzz $artifact)"
  done
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz/run.sh: a target failed; keep its input in fuzz/regressions/<target>/ once it is understood" >&2
  exit 1
fi
