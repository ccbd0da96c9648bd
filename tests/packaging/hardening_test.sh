#!/usr/bin/env bash
# Checks that each program given is built with Debian's hardening, read from
# the ELF file itself with readelf, so that a change of the build flags
# cannot drop it unseen:
#   PIE        the file is a position-independent executable;
#   RELRO      it has a GNU_RELRO segment, and with
#   BIND_NOW   every symbol is bound at start, so the GOT is read-only;
#   stack      it calls __stack_chk_fail (-fstack-protector-strong);
#   fortify    it calls the checking forms of C library functions
#              (__memcpy_chk and their kin, from _FORTIFY_SOURCE).
#
#   hardening_test.sh PROGRAM...
set -euo pipefail

[ "$#" -gt 0 ] || { echo "usage: hardening_test.sh PROGRAM..." >&2; exit 2; }
command -v readelf >/dev/null || { echo "readelf is not installed (package binutils)" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $1: $2" >&2; failures=$((failures + 1)); }

for program in "$@"; do
  [ -f "$program" ] || { fail "$program" "no such file"; continue; }
  header=$(readelf --file-header --wide "$program")
  dynamic=$(readelf --dynamic --wide "$program")
  segments=$(readelf --program-headers --wide "$program")
  symbols=$(readelf --dyn-syms --wide "$program")

  grep -Eq 'Type:[[:space:]]+DYN' <<<"$header" && grep -Eq 'FLAGS_1.*[[:space:]]PIE' <<<"$dynamic" \
    || fail "$program" "not a position-independent executable"
  grep -q 'GNU_RELRO' <<<"$segments" || fail "$program" "no RELRO segment"
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*[[:space:]]NOW' <<<"$dynamic" \
    || fail "$program" "not linked with BIND_NOW (-z now)"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program" "no stack protector (__stack_chk_fail)"
  grep -Eq '__[a-z0-9_]+_chk(@|[[:space:]]|$)' <<<"$(grep -v '__stack_chk_fail' <<<"$symbols")" \
    || fail "$program" "no fortified C library functions (_FORTIFY_SOURCE)"
done

[ "$failures" -eq 0 ] || exit 1
echo "hardened: $*"
