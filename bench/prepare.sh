# Sourced by the benchmark scripts (bench/run.sh, bench/dialog.sh): gets what
# they need ready.
#
#   bench_install COMMAND:PACKAGE...  installs each PACKAGE whose COMMAND (or
#                                     file, when it begins with /) is missing
#   bench_build                       builds the preset bench, dialog included
#   bench_corpus DIR SCALE            makes the corpus in DIR unless it is there

bench_install() {
  local need=() entry what
  for entry in "$@"; do
    what=${entry%%:*}
    if [[ $what == /* ]]; then [[ -r $what ]] && continue; else command -v "$what" >/dev/null && continue; fi
    need+=("${entry#*:}")
  done
  ((${#need[@]})) || return 0
  echo "== installing ${need[*]}"
  local sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get install -y "${need[@]}"
}

bench_build() {
  echo "== building wendax-cli, make_corpus and the dialog's benchmark (preset bench)"
  cmake --preset bench -DWENDAX_BUILD_DIALOG=ON >/dev/null
  cmake --build --preset bench --parallel "$(nproc)" >/dev/null
}

bench_corpus() {
  local corpus=$1 scale=$2
  [[ -s $corpus/files.list ]] && return 0
  echo "== making the corpus in $corpus"
  df -h "$(dirname "$corpus")" 2>/dev/null || df -h .
  rm -rf "$corpus"
  mkdir -p "$(dirname "$corpus")"
  build/bench/bench/make_corpus /usr/share/dict/american-english "$corpus" "$scale"
}
