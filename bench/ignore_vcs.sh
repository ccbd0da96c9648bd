#!/usr/bin/env bash
# Times wendax-cli --ignore-vcs where git's rules are many or pathological,
# beside git itself listing the same files (`git ls-files -o
# --exclude-standard`, the files git does not ignore), in one hyperfine
# session:
#   - repositories of 1,000, 2,000 and 4,000 directories, each with a
#     .gitignore of 21 rules and seven files (some ignored): a path must cost
#     the rules of its own directory and those above it, not those of every
#     directory of the tree, so the time should grow with the tree, not with
#     its square;
#   - a tree 29 directories deep (as deep as a walk goes) whose .gitignore
#     holds one rule made of 6 and 8 "**/" before a name: the matcher must
#     not try the ways of placing each "**/" one after another (git 2.39
#     does, and takes about four times as long for each "**/" more).
# Before timing, each case checks that wendax-cli keeps exactly the files
# git keeps. With WENDAX_BASELINE_CLI set to another wendax-cli (say, a
# build of an earlier commit), it is timed once per case beside them, given
# up after 300 seconds.
#
#   bench/ignore_vcs.sh [RUNS]   (default 5)
#
# Prints a Markdown table for bench/RESULTS.md. The trees are made once
# under build/bench-ignore-vcs/.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

source bench/prepare.sh
bench_install hyperfine:hyperfine git:git python3:python3
cmake --preset bench >/dev/null
cmake --build --preset bench --parallel "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target wendax-cli >/dev/null
cli=$PWD/build/bench/src/cli/wendax-cli
trees=$PWD/build/bench-ignore-vcs
mkdir -p "$trees"
# Only the trees' own rules count: no user or system configuration.
export HOME=$trees/home XDG_CONFIG_HOME=$trees/home/.config GIT_CONFIG_NOSYSTEM=1
mkdir -p "$HOME"

make_trees() {
  python3 - "$trees" <<'EOF'
import os, subprocess, sys

root = sys.argv[1]
rules = """*.o
*.a
*.so
*.log
*.tmp
*~
.DS_Store
build/
dist/
node_modules/
__pycache__/
*.py[cod]
/local.conf
cache/**
!cache/keep.txt
doc/*.html
**/generated/*.c
*.swp
coverage/
.env
!important.log
"""
files = ["main.c", "main.o", "run.log", "important.log", "notes.txt", "cache/keep.txt", "cache/x.dat"]

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)

for dirs in (1000, 2000, 4000):
    top = os.path.join(root, f"dirs-{dirs}")
    if os.path.isdir(os.path.join(top, ".git")):
        continue
    write(os.path.join(top, ".gitignore"), rules)
    for d in range(dirs):
        base = os.path.join(top, f"g{d // 100:02d}", f"d{d:04d}")
        write(os.path.join(base, ".gitignore"), rules)
        for name in files:
            write(os.path.join(base, name), "hello world\n")
    subprocess.run(["git", "init", "-q", top], check=True)

for stars in (6, 8):
    top = os.path.join(root, f"stars-{stars}")
    if os.path.isdir(os.path.join(top, ".git")):
        continue
    write(os.path.join(top, ".gitignore"), "**/" * stars + "b\n")
    deep = os.path.join(top, *(["d"] * 29))
    write(os.path.join(deep, "b"), "hello world\n")
    write(os.path.join(deep, "c"), "hello world\n")
    subprocess.run(["git", "init", "-q", top], check=True)
EOF
}

make_trees
cases=(dirs-1000 dirs-2000 dirs-4000 stars-6 stars-8)
for case in "${cases[@]}"; do
  top=$trees/$case
  kept_by_git=$(cd "$top" && git ls-files -o --exclude-standard | sort)
  kept_by_cli=$(cd "$top" && "$cli" --files -a --ignore-vcs . | sed 's|^\./||' | sort)
  if [[ $kept_by_git != "$kept_by_cli" ]]; then
    echo "bench/ignore_vcs.sh: in $case wendax-cli keeps other files than git does" >&2
    diff <(echo "$kept_by_git") <(echo "$kept_by_cli") | head >&2
    exit 1
  fi
done

json=$trees/times.json
commands=()
for case in "${cases[@]}"; do
  commands+=(-n "wendax $case" "cd $trees/$case && $cli --files -a --ignore-vcs . >/dev/null")
  commands+=(-n "git $case" "cd $trees/$case && git ls-files -o --exclude-standard >/dev/null")
done
hyperfine --style none --warmup 1 --runs "$runs" --export-json "$json" "${commands[@]}" >/dev/null
baseline_json=$trees/baseline.json
rm -f "$baseline_json"
if [[ -n ${WENDAX_BASELINE_CLI:-} ]]; then
  baseline=$(realpath "$WENDAX_BASELINE_CLI")
  commands=()
  for case in "${cases[@]}"; do
    commands+=(-n "baseline $case" "cd $trees/$case && timeout 300 $baseline --files -a --ignore-vcs . >/dev/null")
  done
  hyperfine --style none --runs 1 -i --export-json "$baseline_json" "${commands[@]}" >/dev/null
fi

python3 - "$json" "$baseline_json" "${cases[@]}" <<'EOF'
import json, os, sys

results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
baseline = {}
if os.path.exists(sys.argv[2]):
    baseline = {r["command"]: r for r in json.load(open(sys.argv[2]))["results"]}
descriptions = {
    "dirs-1000": "1,000 directories, 21 rules each",
    "dirs-2000": "2,000 directories, 21 rules each",
    "dirs-4000": "4,000 directories, 21 rules each",
    "stars-6": "6 × `**/` before a name, 29 deep",
    "stars-8": "8 × `**/` before a name, 29 deep",
}
head = "| tree | wendax-cli --ignore-vcs --files | git ls-files -o --exclude-standard | ratio |"
print(head + (" baseline wendax-cli |" if baseline else ""))
print("|---|---|---|---|" + ("---|" if baseline else ""))
for case in sys.argv[3:]:
    ours = results[f"wendax {case}"]["median"]
    gits = results[f"git {case}"]["median"]
    line = f"| {descriptions[case]} | {ours * 1000:.1f} ms | {gits * 1000:.1f} ms | {ours / gits:.2f} |"
    if baseline:
        run = baseline[f"baseline {case}"]
        gave_up = any(code != 0 for code in run.get("exit_codes", [0]))
        line += " more than 300 s |" if gave_up else f" {run['median'] * 1000:.0f} ms |"
    print(line)
EOF
