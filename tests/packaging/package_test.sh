#!/usr/bin/env bash
# Builds the Debian package in the build directory given as $1 and checks it
# as a packager and a user would: lintian finds no error or warning, the
# programs are hardened, and, unpacked into a temporary root, the programs
# run, the desktop entry and the AppStream metadata validate, the manual
# pages, the copyright file and the changelog are in place, and so are the
# bash, zsh and fish completions, which the shells take.
set -euo pipefail

build_dir=$1
samples=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -f "$build_dir"/wendax_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls "$build_dir"/wendax_*.deb 2>/dev/null | head -n 1)
[ -f "$deb" ] || fail "no package was made"

# Debian's own checks. The tags that do not apply are overridden in the
# package, each with its reason (dist/debian/lintian-overrides).
lintian --fail-on error,warning --display-info "$deb" 2>/dev/null \
  || fail "lintian found errors or warnings (above)"

depends=$(dpkg-deb --field "$deb" Depends)
grep -q 'libc6' <<<"$depends" || fail "the package declares no dependencies"
dpkg-deb -x "$deb" "$root"

cli=$root/usr/bin/wendax-cli
[ -x "$cli" ] || fail "wendax-cli is not installed"
"$cli" --version | grep -q '^wendax-cli 0\.21' || fail "wendax-cli --version"
hits=$("$cli" -t 30 "hello world" "$samples")
echo "$hits" | grep -q 'notes.txt' || fail "the installed wendax-cli found nothing: $hits"

# Control-flow protection is not asked for: Debian 12's C library start
# files carry no CET marking, so no program linked on it has one.
programs=("$cli")
if [ -e "$root/usr/bin/wendax" ]; then programs+=("$root/usr/bin/wendax"); fi
hardening-check --nocfprotection "${programs[@]}" >/dev/null \
  || { hardening-check --nocfprotection "${programs[@]}" >&2; fail "hardening-check"; }

[ -s "$root/usr/share/man/man1/wendax-cli.1.gz" ] || fail "no manual page for wendax-cli"
man -l "$root/usr/share/man/man1/wendax-cli.1.gz" 2>/dev/null | grep -q -- '--threshold' \
  || fail "the manual page of wendax-cli does not describe its options"

doc=$root/usr/share/doc/wendax
grep -q '^License: GPL-3+$' "$doc/copyright" || fail "the copyright file names no GPL-3+ licence"
changelog=$root/changelog
zcat "$doc/changelog.Debian.gz" >"$changelog" || fail "no changelog.Debian.gz"
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
[ "$version" = "$(dpkg-deb --field "$deb" Version)" ] \
  || fail "the changelog is at $version, the package at $(dpkg-deb --field "$deb" Version)"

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
if [ -e "$root/usr/bin/wendax" ]; then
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
  grep -q 'libqt6widgets6' <<<"$depends" || fail "no dependency on Qt 6 Widgets"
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
echo "package ok: $(basename "$deb")"
