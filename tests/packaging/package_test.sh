#!/usr/bin/env bash
# Builds the Debian package in the build directory given as $1, unpacks it
# into a temporary root, and checks what a user would get from installing it:
# the programs run, the desktop entry and the AppStream metadata validate,
# the manual pages and the bash completion are in place and work.
set -euo pipefail

build_dir=$1
samples=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls "$build_dir"/wendax_*_amd64.deb "$build_dir"/wendax_*.deb 2>/dev/null | head -n 1)
[ -f "$deb" ] || fail "no package was made"

dpkg-deb --field "$deb" Depends | grep -q 'libc6' || fail "the package declares no dependencies"
dpkg-deb -x "$deb" "$root"

cli=$root/usr/bin/wendax-cli
[ -x "$cli" ] || fail "wendax-cli is not installed"
"$cli" --version | grep -q '^wendax-cli 0\.21' || fail "wendax-cli --version"
hits=$("$cli" -t 30 "hello world" "$samples")
echo "$hits" | grep -q 'notes.txt' || fail "the installed wendax-cli found nothing: $hits"

[ -s "$root/usr/share/man/man1/wendax-cli.1" ] || fail "no manual page for wendax-cli"
man -l "$root/usr/share/man/man1/wendax-cli.1" 2>/dev/null | grep -q -- '--threshold' \
  || fail "the manual page of wendax-cli does not describe its options"

completion=$root/usr/share/bash-completion/completions/wendax-cli
[ -f "$completion" ] || fail "no bash completion"
completed=$(bash -c 'source "$1"; COMP_WORDS=(wendax-cli --thr); COMP_CWORD=1; _wendax_cli; echo "${COMPREPLY[*]}"' _ "$completion")
[ "$completed" = "--threshold" ] || fail "completion of --thr gave '$completed'"

if dpkg-deb -c "$deb" | grep -q './usr/bin/wendax$'; then
  dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' || fail "no dependency on Qt 6 Widgets"
  desktop-file-validate "$root/usr/share/applications/wendax.desktop" || fail "the desktop entry"
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.wendax.wendax.metainfo.xml" >/dev/null \
    || fail "the AppStream metadata"
  [ -s "$root/usr/share/man/man1/wendax.1" ] || fail "no manual page for wendax"
  ls "$root"/usr/share/icons/hicolor/*/apps/wendax.* >/dev/null 2>&1 || fail "no icon in the hicolor theme"
fi
echo "package ok: $(basename "$deb")"
