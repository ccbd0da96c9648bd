#!/usr/bin/env bash
# Runs every example of the EXAMPLES sections of the manual pages as it is
# printed: each command line is read from the page as man shows it and run
# by bash, in a home directory of the test's own that holds what the
# examples name (notes, logs, a git repository, a long log), with the built
# programs first on PATH. An example passes when it ends with status 0 and
# writes nothing on stderr; one that starts the dialog is shown on a display
# of its own (Xvfb), ended with Esc (which saves the default file), and must
# have put each file it names into the search list it saved.
#
#   man_examples.sh WENDAX_CLI_PAGE WENDAX_PAGE WENDAX_CLI WENDAX
set -euo pipefail

usage="usage: man_examples.sh WENDAX_CLI_PAGE WENDAX_PAGE WENDAX_CLI WENDAX"
cli_page=${1:?$usage}
dialog_page=${2:?$usage}

work=$(mktemp -d)
bin_dir=$work/bin
mkdir -p "$bin_dir"
ln -s "${3:?$usage}" "$bin_dir/wendax-cli"
ln -s "${4:?$usage}" "$bin_dir/wendax"
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "man_examples: $*" >&2; exit 1; }

# The command lines of a page's EXAMPLES section: the tags of its entries,
# which man indents by seven blanks with their descriptions right below
# them indented further (a paragraph of the section's own is not).
examples_of() {
  LC_ALL=C MANWIDTH=1000 MAN_KEEP_FORMATTING= man -l "$1" 2>/dev/null |
    sed -n '/^EXAMPLES$/,/^[A-Z]/p' |
    awk '/^        / && tag != "" { print tag } { tag = "" } /^       [^ ]/ { tag = substr($0, 8) }'
}

# The home directory the examples speak of.
home=$work/home
mkdir -p "$home/notes/sub" "$home/elsewhere" "$home/logs/old" "$home/project/src" "$home/project/build"
printf 'say hello world to everyone\nbuy milk\n' >"$home/notes/todo.txt"
printf 'a hello to the wide world\n' >"$home/notes/ideas.txt"
printf '<p>Hello <b>World</b></p>\n' >"$home/notes/sub/page.htm"
printf 'hello, world of links\n' >"$home/elsewhere/linked.txt"
ln -s ../elsewhere "$home/notes/linked"
printf 'error: connection refused by db1\n' >"$home/logs/app.log"
printf 'connection refused\n' >"$home/logs/old/older.log"
printf 'connection refused\n' >"$home/logs/notes.txt"
project=$home/project
printf 'if (!up) warn("connection refused");\n' >"$project/src/net.c"
printf 'connection refused\n' >"$project/build/out.log"
printf 'build/\n' >"$project/.gitignore"
{ printf '%0600d' 0; printf ' hello world\nhello there\n'; } >"$project/long.log"
export GIT_AUTHOR_NAME=Example GIT_AUTHOR_EMAIL=example@wendax.org
export GIT_COMMITTER_NAME=Example GIT_COMMITTER_EMAIL=example@wendax.org
git -C "$project" init -q
git -C "$project" add .gitignore src
git -C "$project" commit -q -m "Fix the crash when the server is down"

export HOME=$home
export PATH="$bin_dir:$PATH"
export XDG_CONFIG_HOME=$work/config
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# A display of its own for the dialog, started when an example needs one:
# Xvfb writes its number into the FIFO once it takes connections.
start_display() {
  [ -n "$xvfb_pid" ] && return
  mkfifo "$work/display"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local number
  read -r number <"$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$number"
  export QT_QPA_PLATFORM=xcb
}

run_example() {
  local line=$1
  echo "example: $line"
  local status=0
  (cd "$project" && bash -c "$line") >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 0 ] || fail "'$line' ended with status $status: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "'$line' wrote on stderr: $(cat "$work/err")"
}

# An example that opens the dialog: it shows its window, Esc saves and ends
# it, and the search list it saved holds each file the line names.
run_dialog_example() {
  local line=$1
  echo "example: $line"
  start_display
  rm -rf "$XDG_CONFIG_HOME"
  (cd "$project" && exec bash -c "exec $line") >"$work/out" 2>"$work/err" &
  local pid=$!
  local window
  window=$(xdotool search --sync --name '^Wendax ' | head -n 1)
  xdotool windowfocus --sync "$window"
  xdotool key Escape
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "'$line' ended with status $status: $(cat "$work/err")"
  local saved=$XDG_CONFIG_HOME/wendax/wendxl02.txt
  [ -f "$saved" ] || fail "'$line' saved no default file"
  local word
  eval "set -- $line"
  shift
  for word in "$@"; do
    if [ -e "$word" ]; then
      sed 's/\r$//' "$saved" | grep -qxF "$word" || fail "'$line' did not put $word into the search list: $(cat "$saved")"
    fi
  done
}

mapfile -t cli_examples < <(examples_of "$cli_page")
mapfile -t dialog_examples < <(examples_of "$dialog_page")
[ "${#cli_examples[@]}" -gt 0 ] || fail "no examples found in $cli_page"
[ "${#dialog_examples[@]}" -gt 0 ] || fail "no examples found in $dialog_page"

for line in "${cli_examples[@]}"; do
  run_example "$line"
done
for line in "${dialog_examples[@]}"; do
  case $line in
    *--version* | *--help*) run_example "$line" ;;
    *) run_dialog_example "$line" ;;
  esac
done
echo "man_examples: every example ran as printed"
