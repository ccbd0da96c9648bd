#!/usr/bin/env bash
# Builds the Debian packages in the build directory given as $1 and checks
# them as a packager and a user would: lintian finds no error or warning in
# either, the programs are hardened, wendax-cli's package depends on nothing
# of Qt and its program runs from a scratch root that holds only that
# package and the packages it depends on, with every library loaded from
# there, libgit2 (which it recommends) only for --ignore-vcs; and, unpacked into a temporary root, the
# programs run, the desktop entry and the AppStream metadata validate, the
# manual pages, the copyright files and the changelogs are in place, and so
# are the bash, zsh and fish completions, which the shells take.
set -euo pipefail

build_dir=$1
samples=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -f "$build_dir"/wendax_*.deb "$build_dir"/wendax-cli_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
cli_deb=$(ls "$build_dir"/wendax-cli_*.deb 2>/dev/null | head -n 1)
[ -f "$cli_deb" ] || fail "no package wendax-cli was made"
dialog_deb=$(ls "$build_dir"/wendax_*.deb 2>/dev/null | head -n 1)
debs=("$cli_deb")
if [ -f "$dialog_deb" ]; then debs+=("$dialog_deb"); fi

# Debian's own checks. The tags that do not apply are overridden in the
# packages, each with its reason (dist/debian/lintian-overrides).
for deb in "${debs[@]}"; do
  lintian --fail-on error,warning --display-info "$deb" 2>/dev/null \
    || fail "lintian found errors or warnings in $(basename "$deb") (above)"
  dpkg-deb -x "$deb" "$root"
done

cli_depends=$(dpkg-deb --field "$cli_deb" Depends)
grep -q 'libc6' <<<"$cli_depends" || fail "wendax-cli declares no dependencies"
! grep -qi 'qt' <<<"$cli_depends" || fail "wendax-cli depends on Qt: $cli_depends"

cli=$root/usr/bin/wendax-cli
[ -x "$cli" ] || fail "wendax-cli is not installed"
"$cli" --version | grep -q '^wendax-cli 0\.21' || fail "wendax-cli --version"
hits=$("$cli" -t 30 "hello world" "$samples")
echo "$hits" | grep -q 'notes.txt' || fail "the installed wendax-cli found nothing: $hits"

# wendax-cli on a machine without Qt: a scratch root holding its package and
# the shared libraries of the packages it depends on, found through their
# own dependencies in turn, and nothing else. The programs are started by
# the dynamic loader of that root, on its libraries only.
scratch=$root/scratch
mkdir -p "$scratch/lib"
dpkg-deb -x "$cli_deb" "$scratch"
declare -A seen=()
packages_of() { sed -e 's/([^)]*)//g' -e 's/|[^,]*//g' -e 's/,/ /g' <<<"$1"; }
# Copies the shared libraries of the packages named in $1 and of those they
# depend on into the scratch root.
add_packages() {
  local queue=() package next file
  for package in $(packages_of "$1"); do queue+=("$package"); done
  while [ "${#queue[@]}" -gt 0 ]; do
    package=${queue[0]%%:*}
    queue=("${queue[@]:1}")
    [ -n "$package" ] && [ -z "${seen[$package]:-}" ] || continue
    seen[$package]=1
    dpkg-query -W "$package" >/dev/null 2>&1 || continue  # a virtual package, or one the tests do not have
    while read -r file; do
      case $file in *.so | *.so.*) [ -f "$file" ] && cp -L "$file" "$scratch/lib/" ;; esac
    done < <(dpkg -L "$package")
    for next in $(packages_of "$(dpkg-query -W -f='${Depends}, ${Pre-Depends}' "$package")"); do queue+=("$next"); done
  done
}
add_packages "$cli_depends"
! ls "$scratch/lib" | grep -qi 'qt' || fail "the scratch root holds Qt: $(ls "$scratch/lib" | grep -i qt)"
loader=$scratch/lib/ld-linux-x86-64.so.2
[ -x "$loader" ] || fail "the scratch root has no dynamic loader"
in_scratch() { "$loader" --inhibit-cache --library-path "$scratch/lib" "$@"; }
loaded=$(LD_TRACE_LOADED_OBJECTS=1 in_scratch "$scratch/usr/bin/wendax-cli")
while read -r name arrow path rest; do
  case $name in linux-vdso* | "$loader"*) continue ;; esac
  [ "$arrow" = "=>" ] && [[ $path == "$scratch/lib/"* ]] || fail "wendax-cli loads $name from outside the scratch root: $path"
done <<<"$loaded"
scratch_hits=$(in_scratch "$scratch/usr/bin/wendax-cli" -t 30 "hello world" "$samples")
[ "$scratch_hits" = "$hits" ] || fail "wendax-cli in the scratch root found '$scratch_hits', not '$hits'"
# A search loads no more than that: libgit2, which wendax-cli recommends,
# is loaded only for --ignore-vcs, and then from the scratch root once its
# package is added there.
loaded_by() { LD_DEBUG=files in_scratch "$scratch/usr/bin/wendax-cli" "$@" 2>&1 >/dev/null | grep 'calling init:' || true; }
! grep -q 'libgit2' <<<"$(loaded_by -t 30 "hello world" "$samples")" || fail "a search without --ignore-vcs loads libgit2"
cli_recommends=$(dpkg-deb --field "$cli_deb" Recommends)
grep -q 'libgit2' <<<"$cli_recommends" || fail "wendax-cli does not recommend libgit2: '$cli_recommends'"
add_packages "$cli_recommends"
repo=$root/repo
mkdir -p "$repo"
printf 'hello world\n' >"$repo/kept.txt"
printf 'hello world\n' >"$repo/left.txt"
printf 'left.txt\n' >"$repo/.gitignore"
git -C "$repo" init -q
vcs_hits=$(in_scratch "$scratch/usr/bin/wendax-cli" --ignore-vcs -l "hello world" "$repo")
[ "$vcs_hits" = "$repo/kept.txt" ] || fail "--ignore-vcs in the scratch root listed '$vcs_hits'"
while read -r _ _ _ path; do
  [[ $path == "$scratch/lib/"* ]] || fail "--ignore-vcs loads a library from outside the scratch root: $path"
done <<<"$(loaded_by --ignore-vcs -l "hello world" "$repo")"
grep -q "$scratch/lib/libgit2" <<<"$(loaded_by --ignore-vcs -l "hello world" "$repo")" \
  || fail "--ignore-vcs did not load libgit2 from the scratch root"

# Control-flow protection is not asked for: Debian 12's C library start
# files carry no CET marking, so no program linked on it has one.
programs=("$cli")
if [ -e "$root/usr/bin/wendax" ]; then programs+=("$root/usr/bin/wendax"); fi
hardening-check --nocfprotection "${programs[@]}" >/dev/null \
  || { hardening-check --nocfprotection "${programs[@]}" >&2; fail "hardening-check"; }

[ -s "$root/usr/share/man/man1/wendax-cli.1.gz" ] || fail "no manual page for wendax-cli"
man -l "$root/usr/share/man/man1/wendax-cli.1.gz" 2>/dev/null | grep -q -- '--threshold' \
  || fail "the manual page of wendax-cli does not describe its options"

changelog=$root/changelog
for deb in "${debs[@]}"; do
  package=$(dpkg-deb --field "$deb" Package)
  doc=$root/usr/share/doc/$package
  grep -q '^License: GPL-3+$' "$doc/copyright" || fail "$package: the copyright file names no GPL-3+ licence"
  zcat "$doc/changelog.Debian.gz" >"$changelog" || fail "$package: no changelog.Debian.gz"
  version=$(dpkg-parsechangelog -l "$changelog" -S Version)
  [ "$version" = "$(dpkg-deb --field "$deb" Version)" ] \
    || fail "$package: the changelog is at $version, the package at $(dpkg-deb --field "$deb" Version)"
done

# The completions, as tests/completion types them at the shells, each where
# its shell looks for it.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for pair in bash-completion/wendax-cli:usr/share/bash-completion/completions/wendax-cli \
            zsh-completion/_wendax-cli:usr/share/zsh/vendor-completions/_wendax-cli \
            fish-completion/wendax-cli.fish:usr/share/fish/vendor_completions.d/wendax-cli.fish; do
  cmp -s "$source_dir/dist/${pair%%:*}" "$root/${pair#*:}" || fail "no ${pair%%/*} in /${pair#*:}"
done
registered=$(bash -c 'source "$1"; complete -p wendax-cli' _ "$root/usr/share/bash-completion/completions/wendax-cli")
[ "$registered" = "complete -o filenames -F _wendax_cli wendax-cli" ] || fail "bash: $registered"
registered=$(zsh -fc 'fpath=("$1" $fpath); autoload -U compinit; compinit -u -D; print -r -- ${_comps[wendax-cli]}' \
             _ "$root/usr/share/zsh/vendor-completions")
[ "$registered" = "_wendax-cli" ] || fail "zsh: '$registered'"
completed=$(fish --no-config -c 'source $argv[1]; complete -C "wendax-cli --color=al"' \
            "$root/usr/share/fish/vendor_completions.d/wendax-cli.fish" | cut -f1)
[ "$completed" = "--color=always" ] || fail "fish: '$completed'"

# (Not `dpkg-deb -c | grep -q`: under pipefail, grep leaving early makes
# dpkg-deb fail on the closed pipe, and the checks would be skipped.)
if [ -f "$dialog_deb" ]; then
  dialog_depends=$(dpkg-deb --field "$dialog_deb" Depends)
  [ -e "$root/usr/bin/wendax" ] || fail "wendax is not installed"
  # --version is answered before Qt starts: no display is needed.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/wendax" --version \
    | grep -qx 'wendax 0\.21\.0' || fail "wendax --version"
  # --help too, in plain words: no mnemonic '&' of the dialog's labels.
  help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/wendax" --help) || fail "wendax --help"
  [[ "$help" != *"&"* ]] || fail "wendax --help shows a mnemonic '&'"
  # Without a display the program says so in one line and ends with status
  # 1, rather than abort with Qt's lines.
  status=0
  message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/wendax" 2>&1 >/dev/null) || status=$?
  [ "$status" -eq 1 ] || fail "wendax without a display ended with status $status"
  [ "$(wc -l <<<"$message")" -eq 1 ] && [[ "$message" == "wendax: no display"* ]] ||
    fail "wendax without a display said: $message"
  grep -q 'libqt6widgets6' <<<"$dialog_depends" || fail "no dependency on Qt 6 Widgets"
  grep -q 'wendax-cli' <<<"$(dpkg-deb --field "$dialog_deb" Recommends)" || fail "wendax does not recommend wendax-cli"
  desktop-file-validate "$root/usr/share/applications/wendax.desktop" || fail "the desktop entry"
  # File managers offer "Open with Wendax" for text and HTML files and folders.
  grep -qx 'MimeType=text/plain;text/html;inode/directory;' "$root/usr/share/applications/wendax.desktop" ||
    fail "the desktop entry offers no text files and folders"
  metainfo=$root/usr/share/metainfo/org.wendax.wendax.metainfo.xml
  appstreamcli validate --no-net --strict "$metainfo" >/dev/null \
    || { appstreamcli validate --no-net --strict "$metainfo" >&2; fail "the AppStream metadata"; }
  # The newest release of the metadata is the changelog's newest entry.
  release=$(grep -o -m 1 '<release version="[^"]*" date="[^"]*"' "$metainfo")
  expected="<release version=\"${version%-*}\" date=\"$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)\""
  [ "$release" = "$expected" ] || fail "the AppStream metadata's newest release is '$release', the changelog's '$expected'"
  [ -s "$root/usr/share/man/man1/wendax.1.gz" ] || fail "no manual page for wendax"
  ls "$root"/usr/share/icons/hicolor/*/apps/wendax.* >/dev/null 2>&1 || fail "no icon in the hicolor theme"
fi
echo "packages ok: $(for deb in "${debs[@]}"; do basename "$deb"; done | tr '\n' ' ')"
