#!/usr/bin/env bash
# Drives the real wendax window as a user does: started under Xvfb in a
# read-only directory with a folder on its command line (added as a path
# row while Check type is on, as "Open with Wendax" on a folder does), with
# its settings in a folder of the test's own (XDG_CONFIG_HOME) whose
# wendax.conf names a recording program as the open command, it gets a
# search text typed into the focused field, a second directory of fixture
# files typed into File/Path and added as a path row (Check type unticked
# first, since a plain directory name has no type), Alt+G to search, Enter
# on the top row to open it at its line (a hit after a line of 1,200 bytes:
# the editor gets the file's line 2, not the Line column's 4), the row menu's
# export through the real Save dialog with the JSON filter chosen by the
# keyboard, and Esc to save and end. Then the arguments the recording
# program got are checked, the export against what wendax-cli --json prints
# for the same search, byte for byte, and the default file it wrote,
# wendxl02.txt in the configuration folder (not in the start directory),
# line by line.
#
# Between the steps it waits for what the window shows (a button's text, the
# status line), read over the accessibility bus as a screen reader reads it
# (accessible.py), never for a fixed time: so it runs on a session bus of
# its own.
#
#   e2e_dialog.sh PATH_TO_WENDAX PATH_TO_WENDAX_CLI
set -euo pipefail

wendax=${1:?usage: e2e_dialog.sh PATH_TO_WENDAX PATH_TO_WENDAX_CLI}
wendax_cli=${2:?usage: e2e_dialog.sh PATH_TO_WENDAX PATH_TO_WENDAX_CLI}
for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "e2e_dialog: $tool is not installed; scripts/install-deps.sh installs it" \
      "(packages xvfb, xdotool, dbus, at-spi2-core)" >&2
    exit 1
  fi
done
# The session bus, and the accessibility bus that it starts, keep their
# sockets in XDG_RUNTIME_DIR: one of the test's own, so that runs side by
# side never meet.
if [ -z "${WENDAX_E2E_OWN_BUS:-}" ]; then
  runtime=$(mktemp -d)
  status=0
  XDG_RUNTIME_DIR=$runtime WENDAX_E2E_OWN_BUS=1 dbus-run-session -- bash "$0" "$@" || status=$?
  rm -rf "$runtime"
  exit "$status"
fi
here=$(cd "$(dirname "$0")" && pwd)
accessible() { /usr/bin/python3 "$here/accessible.py" "$@"; }

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  chmod 755 "$work/start" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "e2e_dialog: $*" >&2
  if [ -s "$work/wendax.log" ]; then
    echo "--- output of wendax:" >&2
    cat "$work/wendax.log" >&2
  fi
  exit 1
}

# The fixture: files to find below two directories (one given on the
# command line, whose file has a hit after a line longer than a read), the
# read-only start directory, a folder for the export, and the program that
# stands for the editor: it writes the number of its arguments and each of
# them, NUL-separated.
mkdir -p "$work/start" "$work/docs/sub" "$work/cmdline" "$work/out" "$work/config/wendax" "$work/bin"
printf 'hello world\nsomething else\n' >"$work/docs/notes.txt"
printf '<p>hello <b>world</b></p>\n' >"$work/docs/sub/page.htm"
{ head -c 1200 /dev/zero | tr '\0' x; printf '\nhello world\n'; } >"$work/cmdline/long.txt"
docs="$work/docs"
given="$work/cmdline"
printf '#!/bin/sh\nprintf "%%s\\0" "$#" "$@" >"%s/recorded"\n' "$work" >"$work/bin/record"
chmod 755 "$work/bin/record"
printf '[General]\nopen-command=%s +%%l %%f\n' "$work/bin/record" >"$work/config/wendax/wendax.conf"
chmod 555 "$work/start"

# A display of our own: Xvfb picks a free number and writes it to fd 3, so
# runs side by side never race for one.
# The file is there before Xvfb is, so that it can be read at once.
: >"$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 100); do
  display=$(tr -dc '0-9' <"$work/display")
  [ -n "$display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[ -n "$display" ] || fail "Xvfb did not start"
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
# The window's widgets on the accessibility bus, for accessible.py.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The program's own settings go to the test's folder, not the user's.
export XDG_CONFIG_HOME="$work/config"

cd "$work/start"
timeout 120 "$wendax" "$given" >"$work/wendax.log" 2>&1 &
app_pid=$!

window=$(timeout 30 xdotool search --sync --name "^Wendax 0\.21$" | head -n 1) || true
[ -n "$window" ] || fail "the window \"Wendax 0.21\" did not appear"
# Without a window manager the window gets the focus from xdotool.
xdotool windowfocus --sync "$window"
accessible wait "push button" "GO" >/dev/null || fail "the window shows no button GO"
# The folder of the command line is a row, Check type on or not.
accessible wait "list item" "$given" >/dev/null || fail "the folder given on the command line is not listed"

# The keys go to the window in order, and each is handled before the next
# is; only what the run does beside the window needs a wait.
step() {
  kill -0 "$app_pid" 2>/dev/null || fail "wendax ended before: $*"
  "$@"
}

# The search text field has the focus at start.
step xdotool type --delay 30 "hello world"
# Threshold, "&GO", the search list, then File/Path.
step xdotool key --delay 80 Tab Tab Tab Tab
step xdotool type --delay 30 "$docs"
step xdotool key alt+t          # "Check &type" off, and the focus on it
step xdotool key alt+a          # "&Add"
step xdotool key alt+g          # "&GO"
# "Found:" shows the rows so far as ROWS/FILES during the run, the rows
# alone at its end.
accessible wait-beside "Found:" label "3" >/dev/null || fail "the run did not end with 3 rows found"
# The focus is back on "Check &type" after the run; past OemConvert,
# Static files and the two exit buttons comes the result list, last in
# the tab order. Enter on its top row opens it.
step xdotool key --delay 80 Tab Tab Tab Tab Tab
step xdotool key Home
step xdotool key Return
for _ in $(seq 50); do
  [ -s "$work/recorded" ] && break
  sleep 0.1
done

# The row menu's "&Export all rows...": in the Save dialog the filter box
# follows the name field; Down chooses JSON lines, and a name without an
# extension gets the filter's.
step xdotool key shift+F10
step xdotool key e
timeout 30 xdotool search --sync --onlyvisible --name "^Save As$" >/dev/null || fail "the Save dialog did not appear"
step xdotool key Tab Down
accessible wait "combo box" "JSON lines.*" >/dev/null || fail "the Save dialog's filter box did not take JSON lines"
step xdotool key shift+Tab ctrl+a
step xdotool type --delay 10 "$work/out/rows"
step xdotool key Return
for _ in $(seq 100); do
  [ -e "$work/out/rows.jsonl" ] && break
  sleep 0.1
done
[ -e "$work/out/rows.jsonl" ] || fail "the export wrote no $work/out/rows.jsonl"

step xdotool key Escape         # the cancel command: "Save && E&XIT"

for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then fail "wendax did not end on Esc"; fi
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "wendax ended with status $status"

# The editor got the top hit's line and file, each one argument.
[ -f "$work/recorded" ] || fail "the open command was not started"
recorded=$(tr '\0' '|' <"$work/recorded")
[ "$recorded" = "2|+2|$given/long.txt|" ] ||
  fail "the open command got the arguments '$recorded', not '2|+2|$given/long.txt|'"

# The export is what wendax-cli --json prints for the same search (all
# types, as Check type was off), byte for byte.
"$wendax_cli" --json -a "hello world" "$given" "$docs" >"$work/cli.jsonl" || fail "wendax-cli failed"
cmp -s "$work/cli.jsonl" "$work/out/rows.jsonl" ||
  fail "the JSON export differs from wendax-cli --json: $(diff "$work/cli.jsonl" "$work/out/rows.jsonl" | head -n 5)"

# Nothing in the read-only start directory; the default file where the
# settings live, beside wendax.conf, which keeps the search text too.
[ -z "$(ls -A "$work/start")" ] || fail "wendax wrote into its start directory: $(ls -A "$work/start")"
file="$XDG_CONFIG_HOME/wendax/wendxl02.txt"
[ -f "$file" ] || fail "wendax wrote no wendxl02.txt in its configuration folder"
grep -qxF '1\text=@ByteArray(hello world)' "$XDG_CONFIG_HOME/wendax/wendax.conf" ||
  fail "wendax.conf keeps no recent search text: $(cat "$XDG_CONFIG_HOME/wendax/wendax.conf")"

# Line by line; every line ends in CR LF except the last, the path row's
# levels.
expected=("Wendax 0.21 Defaultfile" "hello world" "5000" "0" "0" "0" "*.*" "99" "$given" "*.*" "99"
          "$docs" "*.*" "99")
names=("header" "search text" "threshold" "Check type" "OemConvert" "Static files" "mask" "levels"
       "first row's text" "first row's mask" "first row's levels" "second row's text" "second row's mask"
       "second row's levels")
mapfile -t actual < <(sed 's/\r$//' "$file")
errors=0
for i in "${!expected[@]}"; do
  if [ "${actual[$i]-<missing>}" != "${expected[$i]}" ]; then
    echo "line $((i + 1)) (${names[$i]}): expected '${expected[$i]}', found '${actual[$i]-<missing>}'" >&2
    errors=$((errors + 1))
  fi
done
if [ "${#actual[@]}" -ne "${#expected[@]}" ]; then
  echo "expected ${#expected[@]} lines, found ${#actual[@]}" >&2
  errors=$((errors + 1))
fi
expected_bytes=$(printf '%s\r\n' "${expected[@]:0:13}"; printf '%s' "${expected[13]}")
if [ "$(cat "$file")" != "$expected_bytes" ]; then
  echo "the line ends differ from CR LF after every line but the last:" >&2
  od -c "$file" | tail -n 4 >&2
  errors=$((errors + 1))
fi
[ "$errors" -eq 0 ] || fail "wendxl02.txt is not as expected"
echo "e2e_dialog: the folder given was listed; the top hit opened at its line in the file; the JSON export is" \
  "wendax-cli's; wendxl02.txt in the configuration folder holds the settings and the path rows"
